// kitab: runs the lessons from their scene data. `kitab run` plays the application
// headless (following a tour), `kitab play` in a window, `kitab check` validates the content,
// `kitab types` lists what scene data can use, `kitab track` tries the page recogniser alone.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/kitab/Commands.h"

namespace {
void usage(std::FILE* to) {
  std::fputs(
      "usage: kitab <command> [options]\n\n"
      "commands:\n"
      "  run     run the application headless from the content, following a tour\n"
      "  play    play the application in a window, in real time\n"
      "  check   load every scene and asset of the content and print every fault\n"
      "  types   list the types scene data can use (--json for machines)\n"
      "  track   recognise the printed pages in a folder of frames or a video, frame by frame\n\n"
      "Every command takes --help.\n",
      to);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage(stderr);
    return 2;
  }
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    usage(stdout);
    return 0;
  }
  if (command == "run") return kitab::runCommand(args, argv[0]);
  if (command == "play") return kitab::playCommand(args, argv[0]);
  if (command == "check") return kitab::checkCommand(args, argv[0]);
  if (command == "types") return kitab::typesCommand(args);
  if (command == "track") return kitab::trackCommand(args);
  std::fprintf(stderr, "kitab: unknown command '%s'\n\n", command.c_str());
  usage(stderr);
  return 2;
}
