// Pure logic of bench_report: reading Google Benchmark JSON, pairing `<name>` with
// `<name>_baseline` (a peer: ratio = time / baseline) and with `<name>_serial` (the same work
// on one thread: speed-up = serial / time), and rendering the summary table. No file access
// here, so it can be tested.
//
// Conventions the report relies on: counters named `ns_per_*` are per-item times set with
// kIsRate | kInvert, which Google Benchmark writes in seconds; the report shows them in
// nanoseconds. Google Benchmark writes non-finite numbers as the bare words NaN and Infinity
// (the cv of a counter that is always zero, for one), which JSON lacks: they are read as null,
// and a null counter as NaN.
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

// How repeated runs of one benchmark spread.
struct BenchSpread {
  int runs = 0;
  std::optional<double> cv;  // standard deviation / mean of the runs' times
};

// One benchmark after aggregate filtering and repetition averaging.
struct BenchResult {
  std::string name;
  std::string source;   // program the result came from, for messages only
  double timeNs = 0.0;  // per iteration, in the measure Google Benchmark times the benchmark by
  std::vector<std::pair<std::string, double>> counters;  // sorted by key; ns_per_* in ns
  std::string label;
  bool failed = false;
  std::string error;
  std::optional<BenchSpread> spread;  // set when the benchmark was repeated
};

struct BenchPair {
  BenchResult current;
  BenchResult baseline;         // `_baseline`, or `_serial` for a speed-up
  std::optional<double> ratio;  // current / baseline, or for a speed-up serial / current;
                                // empty when not meaningful
};

struct BenchTable {
  std::vector<BenchPair> pairs;     // against `_baseline`
  std::vector<BenchPair> speedups;  // against `_serial`
  std::vector<BenchResult> singles;
  std::vector<std::string> warnings;
};

// Throws FormatError for units Google Benchmark does not emit.
double toNanoseconds(double value, std::string_view unit);

// For "X_baseline/args" returns "X/args"; nullopt when the first path segment is not a baseline.
std::optional<std::string> baselineTarget(std::string_view name);
// The same for "X_serial/args".
std::optional<std::string> serialTarget(std::string_view name);

// The bare words NaN, -NaN, Infinity and -Infinity outside strings, made null.
std::string nonFiniteToNull(std::string_view text);

// Parses text (after nonFiniteToNull) and checks the top-level shape ("context" object,
// "benchmarks" array).
nlohmann::json parseDocument(std::string_view text);

// One result per benchmark instance, in input order. Aggregate rows are used only for
// benchmarks that have no iteration rows (the "mean" one, and "cv" for the spread);
// repetitions are averaged, and their spread kept.
std::vector<BenchResult> collectResults(const nlohmann::json& document, std::string_view source);

// "context" from the first document, "benchmarks" concatenated in order.
nlohmann::json mergeDocuments(const std::vector<nlohmann::json>& documents);

BenchTable buildTable(std::vector<BenchResult> results);

std::string formatTable(const BenchTable& table);

}  // namespace kitab::bench
