// bench_report OUT.json IN1.json [IN2.json ...]
// Merges Google Benchmark JSON files into OUT.json and prints the comparison table.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchTable.h"

namespace {

namespace fs = std::filesystem;
using kitab::bench::BenchResult;

// Returns false if the file can't be opened, leaving text as it was, or if the stream went bad
// while reading.
bool readFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return !in.bad();
}

// Written beside the target and renamed, so a failed write never leaves half a file.
bool writeFile(const fs::path& path, const std::string& text) {
  fs::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    // Closed by hand before the check, because buffered data may only reach the disk here and the
    // destructor would hide a failure.
    out.close();
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

}  // namespace

// Exits with 2 for wrong usage, 1 for any failure and 0 otherwise. The first unreadable or
// malformed input stops the run before OUT is written.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: bench_report OUT.json IN1.json [IN2.json ...]\n";
    return 2;
  }
  const fs::path outPath = argv[1];

  std::vector<nlohmann::json> documents;
  std::vector<BenchResult> results;
  for (int i = 2; i < argc; ++i) {
    const fs::path inPath = argv[i];
    std::string text;
    if (!readFile(inPath, text)) {
      std::cerr << "bench_report: " << inPath.string() << ": cannot read file\n";
      return 1;
    }
    try {
      nlohmann::json document = kitab::bench::parseDocument(text);
      // Results are labelled with the file's name without folder or extension: out/jobs.json gives
      // "jobs". They are collected before the document is moved away below.
      std::vector<BenchResult> fileResults =
          kitab::bench::collectResults(document, inPath.stem().string());
      results.insert(results.end(), std::make_move_iterator(fileResults.begin()),
                     std::make_move_iterator(fileResults.end()));
      documents.push_back(std::move(document));
    } catch (const std::exception& e) {
      std::cerr << "bench_report: " << inPath.string() << ": " << e.what() << "\n";
      return 1;
    }
  }

  // Written before the results are judged, so the merged file is there even when the run then
  // exits with 1.
  if (!writeFile(outPath, kitab::bench::mergeDocuments(documents).dump(2) + "\n")) {
    std::cerr << "bench_report: " << outPath.string() << ": cannot write file\n";
    return 1;
  }

  if (results.empty()) {
    std::cerr << "bench_report: no benchmark results in the input files\n";
    return 1;
  }

  std::size_t failures = 0;
  // Counted now because the results are moved into the table next.
  for (const BenchResult& result : results) failures += result.failed ? 1 : 0;

  kitab::bench::BenchTable table = kitab::bench::buildTable(std::move(results));
  std::cout << kitab::bench::formatTable(table);
  // Warnings go to the error stream, apart from the table, and don't change the exit code.
  for (const std::string& warning : table.warnings) {
    std::cerr << "bench_report: warning: " << warning << "\n";
  }
  // Checked last, so the table is printed even when a benchmark failed.
  if (failures > 0) {
    std::cerr << "bench_report: " << failures << " benchmark(s) reported an error\n";
    return 1;
  }
  return 0;
}
