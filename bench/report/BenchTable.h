// Pure logic of bench_report: reading Google Benchmark JSON, pairing `<name>` with
// `<name>_baseline`, and rendering the summary table. No file access here, so it can be tested.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace kitab::bench {

// Input that is not the Google Benchmark JSON shape we rely on.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One benchmark after aggregate filtering and repetition averaging.
struct BenchResult {
  std::string name;
  std::string source;   // program the result came from, for messages only
  double timeNs = 0.0;  // per iteration, in the measure Google Benchmark times the benchmark by
  std::vector<std::pair<std::string, double>> counters;  // sorted by key
  std::string label;
  bool failed = false;
  std::string error;
};

struct BenchPair {
  BenchResult current;
  BenchResult baseline;
  std::optional<double> ratio;  // current / baseline; empty when not meaningful
};

struct BenchTable {
  std::vector<BenchPair> pairs;
  std::vector<BenchResult> singles;
  std::vector<std::string> warnings;
};

// Throws FormatError for units Google Benchmark does not emit.
double toNanoseconds(double value, std::string_view unit);

// For "X_baseline/args" returns "X/args"; nullopt when the first path segment is not a baseline.
std::optional<std::string> baselineTarget(std::string_view name);

// Parses text and checks the top-level shape ("context" object, "benchmarks" array).
nlohmann::json parseDocument(std::string_view text);

// One result per benchmark instance, in input order. Aggregate rows are used only for
// benchmarks that have no iteration rows (the "mean" one); repetitions are averaged.
std::vector<BenchResult> collectResults(const nlohmann::json& document, std::string_view source);

// "context" from the first document, "benchmarks" concatenated in order.
nlohmann::json mergeDocuments(const std::vector<nlohmann::json>& documents);

BenchTable buildTable(std::vector<BenchResult> results);

std::string formatTable(const BenchTable& table);

}  // namespace kitab::bench
