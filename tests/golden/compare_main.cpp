// golden_compare: compares a screenshot with its golden picture within the picture tests'
// tolerance; on failure writes the actual and a difference picture into the output folder.
//   golden_compare GOLDEN.png ACTUAL.png OUTPUT_FOLDER [--exact]
// --exact allows no difference at all. Exits 0 when they match, 1 when not, 2 on bad usage.
#include <cstdio>
#include <string>

#include "tests/golden/ImageCompare.h"

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "--exact")) {
    std::fputs("usage: golden_compare GOLDEN.png ACTUAL.png OUTPUT_FOLDER [--exact]\n", stderr);
    return 2;
  }
  kitab::golden::Tolerance tolerance;
  if (argc == 5) {
    tolerance.channel = 0;
    tolerance.share = 1e-12;
  }
  const kitab::golden::GoldenResult r =
      kitab::golden::compareWithGolden(argv[1], argv[2], argv[3], tolerance);
  std::fprintf(r.passed ? stdout : stderr, "%s\n", r.message.c_str());
  return r.passed ? 0 : 1;
}
