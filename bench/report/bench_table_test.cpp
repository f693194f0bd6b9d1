/*
 * Checks the report logic from unit conversion to the finished text, using small JSON rows and
 * results built in memory. The helpers make valid rows and results, and each test changes just the
 * field it is about. Tests of collectResults wrap rows in a document, while those of buildTable
 * and formatTable mostly start from ready-made results and skip the JSON stage. Rendered tables
 * are searched for fragments and their order, so column widths are not pinned down.
 */
#include "BenchTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace kitab::bench {
namespace {

using nlohmann::json;

// A negative real means "same as cpu". Tests that care which time is read pass a different value
// for it.
json iterationRow(const std::string& name, double cpu, const std::string& unit = "ns",
                  double real = -1.0) {
  return json{{"name", name},
              {"run_name", name},
              {"run_type", "iteration"},
              {"repetitions", 1},
              {"repetition_index", 0},
              {"threads", 1},
              {"iterations", 1000},
              {"real_time", real < 0 ? cpu : real},
              {"cpu_time", cpu},
              {"time_unit", unit}};
}

// Follows the naming runNameOf relies on: the row's name is the run name plus "_" and the
// aggregate. The value goes into both time fields, so the choice of measure does not affect these
// rows.
json aggregateRow(const std::string& runName, const std::string& aggregate, double cpu) {
  return json{{"name", runName + "_" + aggregate},
              {"run_name", runName},
              {"run_type", "aggregate"},
              {"repetitions", 3},
              {"threads", 1},
              {"aggregate_name", aggregate},
              {"aggregate_unit", aggregate == "cv" ? "percentage" : "time"},
              {"iterations", 3},
              {"real_time", cpu},
              {"cpu_time", cpu},
              {"time_unit", "ns"}};
}

// rows should be made with json::array, because a braced list of string-keyed pairs would become
// an object and collectResults would reject it.
json document(json rows) {
  return json{{"context", {{"executable", "bench_x"}}}, {"benchmarks", std::move(rows)}};
}

// The source "prog" matters only for duplicates, where it shows up in the warning and in the
// changed name.
BenchResult result(const std::string& name, double timeNs) {
  BenchResult r;
  r.name = name;
  r.source = "prog";
  r.timeNs = timeNs;
  return r;
}

struct UnitCase {
  double value;
  const char* unit;
  double expectedNs;
};

// The same 1.5 runs through each unit, so only the factor differs between cases.
TEST(ToNanoseconds, ConvertsEveryGoogleBenchmarkUnit) {
  const UnitCase cases[] = {
      {1.5, "ns", 1.5}, {1.5, "us", 1500.0}, {1.5, "ms", 1.5e6}, {1.5, "s", 1.5e9}};
  for (const UnitCase& c : cases) {
    EXPECT_DOUBLE_EQ(toNanoseconds(c.value, c.unit), c.expectedNs) << c.unit;
  }
}

// "NS" shows that matching is case-sensitive, and the empty string that a blank unit does not
// default to nanoseconds.
TEST(ToNanoseconds, RejectsUnknownUnits) {
  for (const char* unit : {"", "sec", "NS", "min"}) {
    EXPECT_THROW(toNanoseconds(1.0, unit), FormatError) << unit;
  }
}

// An empty target means the name must not be recognised as a partner.
struct TargetCase {
  const char* name;
  std::optional<std::string> target;
};

// "BM_A/x_baseline" has the suffix in a later segment and "_baseline" has nothing before it, so
// neither counts. The doubled suffix loses just one copy. The serial cases also check that the two
// suffixes are not mistaken for each other.
TEST(BaselineTarget, StripsSuffixFromFirstSegmentOnly) {
  const TargetCase cases[] = {
      {"BM_FrameLoop_baseline", "BM_FrameLoop"},
      {"BM_FrameLoop_baseline/10000", "BM_FrameLoop/10000"},
      {"BM_A_baseline/8/threads:4", "BM_A/8/threads:4"},
      {"BM_A_baseline_baseline", "BM_A_baseline"},
      {"BM_FrameLoop", std::nullopt},
      {"BM_FrameLoop/10000", std::nullopt},
      {"BM_A/x_baseline", std::nullopt},
      {"BM_A_baselines", std::nullopt},
      {"_baseline", std::nullopt},
      {"_baseline/4", std::nullopt},
      {"", std::nullopt},
  };
  for (const TargetCase& c : cases) {
    EXPECT_EQ(baselineTarget(c.name), c.target) << c.name;
  }
  const TargetCase serials[] = {
      {"job_render_serial/real_time", "job_render/real_time"},
      {"job_render_baseline", std::nullopt},
      {"_serial", std::nullopt},
  };
  for (const TargetCase& c : serials) {
    EXPECT_EQ(serialTarget(c.name), c.target) << c.name;
  }
}

struct NonFiniteCase {
  const char* text;
  const char* expected;
};

// The escaped quotes in the fourth case would end the string early if escapes were not skipped,
// and the NaN inside it would then be replaced. "NaNa" and "xNaN" test the word boundary on either
// side.
TEST(NonFiniteToNull, ReplacesOnlyBareWordsOutsideStrings) {
  const NonFiniteCase cases[] = {
      {R"({"a": NaN})", R"({"a": null})"},
      {R"([-NaN,Infinity, -Infinity])", R"([null,null, null])"},
      {R"({"name": "NaN Infinity"})", R"({"name": "NaN Infinity"})"},
      {R"({"name": "say \"NaN\"", "b": NaN})", R"({"name": "say \"NaN\"", "b": null})"},
      {R"({"NaN": 1})", R"({"NaN": 1})"},
      {R"({"a": NaNa, "b": xNaN})", R"({"a": NaNa, "b": xNaN})"},
      {R"({"a": 1e5})", R"({"a": 1e5})"},
  };
  for (const NonFiniteCase& c : cases) {
    EXPECT_EQ(nonFiniteToNull(c.text), c.expected) << c.text;
  }
}

// The cases go through the checks in order: blank text, broken JSON, a top level that is not an
// object, then each required key missing or of the wrong type. The last three show that replacing
// NaN does not rescue input that is otherwise broken: a longer word, a truncated object and an
// unclosed string.
TEST(ParseDocument, RejectsMalformedInput) {
  const char* cases[] = {
      "",
      "   \n",
      "{",
      "not json",
      "[]",
      R"({"benchmarks": []})",
      R"({"context": {}, "benchmarks": {}})",
      R"({"context": [], "benchmarks": []})",
      R"({"context": {}})",
      R"({"context": {}, "benchmarks": [NaNa]})",
      R"({"context": {}, "benchmarks": [{"name": "BM_A", "cv": NaN)",
      "{\"context\": {}, \"benchmarks\": [\"NaN]}",
  };
  for (const char* text : cases) {
    EXPECT_THROW(parseDocument(text), FormatError) << text;
  }
}

// An empty benchmarks array is valid, since only the outer shape is checked at this stage.
TEST(ParseDocument, AcceptsGoogleBenchmarkShape) {
  json parsed = parseDocument(R"({"context": {"a": 1}, "benchmarks": []})");
  EXPECT_EQ(parsed["context"]["a"], 1);
}

// Each document has one row with one defect: not an object, no name, no time, a time that is text,
// no unit, an unknown unit, or an unknown run_type.
TEST(CollectResults, RejectsMalformedRows) {
  json bad[] = {
      json::array({42}),
      json::array({json{{"cpu_time", 1.0}, {"time_unit", "ns"}}}),
      json::array({json{{"name", "BM_A"}, {"time_unit", "ns"}}}),
      json::array({json{{"name", "BM_A"}, {"cpu_time", "fast"}, {"time_unit", "ns"}}}),
      json::array({json{{"name", "BM_A"}, {"cpu_time", 1.0}}}),
      json::array({iterationRow("BM_A", 1.0, "min")}),
      json::array(
          {json{{"name", "BM_A"}, {"run_type", "warmup"}, {"cpu_time", 1.0}, {"time_unit", "ns"}}}),
  };
  for (const json& rows : bad) {
    EXPECT_THROW(collectResults(document(rows), "prog"), FormatError) << rows.dump();
  }
}

// Catches by hand because the message matters, not just the type. The valid row comes first, so
// naming the first row regardless would fail the test.
TEST(CollectResults, ErrorNamesTheOffendingBenchmark) {
  json rows = json::array({iterationRow("BM_Good", 1.0), iterationRow("BM_Bad", 1.0, "min")});
  try {
    collectResults(document(rows), "prog");
    FAIL() << "expected FormatError";
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("BM_Bad"), std::string::npos) << e.what();
  }
}

// The names are in reverse alphabetical order, so sorted output would be noticed.
TEST(CollectResults, ConvertsUnitsAndKeepsOrder) {
  json rows = json::array({iterationRow("BM_B", 2.0, "us"), iterationRow("BM_A", 3.0, "ms")});
  auto results = collectResults(document(rows), "prog");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].name, "BM_B");
  EXPECT_DOUBLE_EQ(results[0].timeNs, 2000.0);
  EXPECT_EQ(results[1].name, "BM_A");
  EXPECT_DOUBLE_EQ(results[1].timeNs, 3e6);
}

struct MeasureCase {
  const char* name;
  double expectedNs;
};

// CPU time is 10 and real time 25, so the result shows which field was read. "BM_real_time" has
// the word inside a segment, not as one, and stays on CPU time.
TEST(CollectResults, UsesCpuTimeUnlessTimedByWallClock) {
  const MeasureCase cases[] = {
      {"BM_A", 10.0},
      {"BM_A/64", 10.0},
      {"BM_A/real_time", 25.0},
      {"BM_A/64/real_time/threads:2", 25.0},
      {"BM_A/manual_time", 25.0},
      {"BM_real_time", 10.0},
  };
  for (const MeasureCase& c : cases) {
    auto results =
        collectResults(document(json::array({iterationRow(c.name, 10.0, "ns", 25.0)})), "p");
    // Has to be fatal, as the next line indexes the vector.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_DOUBLE_EQ(results[0].timeNs, c.expectedNs) << c.name;
  }
}

// The mean of 99 is far from the run's 10, so using it or averaging it in would change the result.
TEST(CollectResults, SkipsAggregatesWhenIterationRowsExist) {
  json rows = json::array({iterationRow("BM_A", 10.0), aggregateRow("BM_A", "mean", 99.0),
                           aggregateRow("BM_A", "stddev", 1.0)});
  auto results = collectResults(document(rows), "prog");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].name, "BM_A");
  EXPECT_DOUBLE_EQ(results[0].timeNs, 10.0);
}

// The median stands first with a different value, which shows that the mean is picked by its
// aggregate name and not by position.
TEST(CollectResults, UsesMeanWhenOnlyAggregatesExist) {
  json rows =
      json::array({aggregateRow("BM_A/8", "median", 7.0), aggregateRow("BM_A/8", "mean", 8.0),
                   aggregateRow("BM_A/8", "stddev", 0.5), aggregateRow("BM_A/8", "cv", 0.1)});
  auto results = collectResults(document(rows), "prog");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].name, "BM_A/8");
  EXPECT_DOUBLE_EQ(results[0].timeNs, 8.0);
}

// Removing run_name leaves "BM_A_mean" as the only name, and the aggregate name tells how much to
// cut from its end.
TEST(CollectResults, MeanAggregateWithoutRunNameFallsBackToItsNamePrefix) {
  json mean = aggregateRow("BM_A", "mean", 8.0);
  mean.erase("run_name");
  auto results = collectResults(document(json::array({mean})), "prog");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].name, "BM_A");
}

// Times 10, 20 and 30 average to 20, and the counters 1, 2 and 3 to 2. The rows share a run name
// and have no family_index, so they form a single group.
TEST(CollectResults, AveragesRepetitionsIntoOneResult) {
  json rows = json::array();
  for (double t : {10.0, 20.0, 30.0}) {
    json row = iterationRow("BM_A/repeats:3", t);
    row["allocs_per_frame"] = t / 10.0;
    rows.push_back(row);
  }
  auto results = collectResults(document(rows), "prog");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_DOUBLE_EQ(results[0].timeNs, 20.0);
  ASSERT_EQ(results[0].counters.size(), 1u);
  EXPECT_DOUBLE_EQ(results[0].counters[0].second, 2.0);
}

// What Google Benchmark writes for --benchmark_repetitions=3: the runs, then aggregates whose
// cv of an always-zero counter is NaN.
constexpr const char* kRepeatedFile = R"({
  "context": {"executable": "bench_x"},
  "benchmarks": [
    {"name": "BM_A", "run_name": "BM_A", "run_type": "iteration", "repetitions": 3,
     "repetition_index": 0, "iterations": 10, "real_time": 9.0, "cpu_time": 9.0,
     "time_unit": "ns", "allocs": 0.0, "ns_per_item": 9.0e-10},
    {"name": "BM_A", "run_name": "BM_A", "run_type": "iteration", "repetitions": 3,
     "repetition_index": 1, "iterations": 10, "real_time": 10.0, "cpu_time": 10.0,
     "time_unit": "ns", "allocs": 0.0, "ns_per_item": 1.0e-9},
    {"name": "BM_A", "run_name": "BM_A", "run_type": "iteration", "repetitions": 3,
     "repetition_index": 2, "iterations": 10, "real_time": 11.0, "cpu_time": 11.0,
     "time_unit": "ns", "allocs": 0.0, "ns_per_item": 1.1e-9},
    {"name": "BM_A_mean", "run_name": "BM_A", "run_type": "aggregate", "repetitions": 3,
     "aggregate_name": "mean", "aggregate_unit": "time", "iterations": 3, "real_time": 10.0,
     "cpu_time": 10.0, "time_unit": "ns", "allocs": 0.0, "ns_per_item": 1.0e-9},
    {"name": "BM_A_stddev", "run_name": "BM_A", "run_type": "aggregate", "repetitions": 3,
     "aggregate_name": "stddev", "aggregate_unit": "time", "iterations": 3, "real_time": 1.0,
     "cpu_time": 1.0, "time_unit": "ns", "allocs": 0.0, "ns_per_item": 1.0e-10},
    {"name": "BM_A_cv", "run_name": "BM_A", "run_type": "aggregate", "repetitions": 3,
     "aggregate_name": "cv", "aggregate_unit": "percentage", "iterations": 3,
     "real_time": 0.1, "cpu_time": 0.1, "time_unit": "ns", "allocs": NaN, "ns_per_item": 0.1}
  ]
})";

// The NaN sits in the cv row, which is not used here because iteration rows exist, yet it must
// still get through parsing. The per-item times average 1.0e-9 seconds, which is 1 in nanoseconds.
TEST(CollectResults, ReadsRepeatedRunsWithNaNAggregates) {
  auto results = collectResults(parseDocument(kRepeatedFile), "prog");
  ASSERT_EQ(results.size(), 1u);
  const BenchResult& r = results[0];
  EXPECT_DOUBLE_EQ(r.timeNs, 10.0);
  using Counters = std::vector<std::pair<std::string, double>>;
  ASSERT_EQ(r.counters.size(), 2u);
  EXPECT_EQ(r.counters[0], (Counters::value_type{"allocs", 0.0}));
  EXPECT_EQ(r.counters[1].first, "ns_per_item");
  EXPECT_NEAR(r.counters[1].second, 1.0, 1e-9);  // seconds per item shown in ns
  ASSERT_TRUE(r.spread.has_value());
  EXPECT_EQ(r.spread->runs, 3);
  ASSERT_TRUE(r.spread->cv.has_value());
  EXPECT_NEAR(*r.spread->cv, 0.1, 1e-12);  // sample deviation 1 over mean 10
}

TEST(CollectResults, TakesTheSpreadFromTheCvRowWhenOnlyAggregatesExist) {
  json document = parseDocument(kRepeatedFile);
  // A reference, so that erasing rows changes the document passed on below. The mean, stddev and
  // cv rows remain.
  json& rows = document["benchmarks"];
  rows.erase(rows.begin(), rows.begin() + 3);  // as --benchmark_report_aggregates_only writes
  auto results = collectResults(document, "prog");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_DOUBLE_EQ(results[0].timeNs, 10.0);
  ASSERT_TRUE(results[0].spread.has_value());
  EXPECT_EQ(results[0].spread->runs, 3);
  // The fallback of -1 makes a missing cv fail the comparison without dereferencing an empty
  // optional.
  EXPECT_DOUBLE_EQ(results[0].spread->cv.value_or(-1.0), 0.1);
}

// The row has a null counter, as nonFiniteToNull would leave it. It must stay in the list as NaN
// instead of vanishing, and a single run must not get a spread.
TEST(CollectResults, ANaNCounterOfARunIsKeptAsNaN) {
  json rows = json::array({iterationRow("BM_A", 10.0)});
  rows[0]["ratio"] = nullptr;  // how a NaN reads
  auto results = collectResults(document(rows), "prog");
  ASSERT_EQ(results.size(), 1u);
  ASSERT_EQ(results[0].counters.size(), 1u);
  EXPECT_TRUE(std::isnan(results[0].counters[0].second));
  EXPECT_FALSE(results[0].spread.has_value());
}

// Only family_index differs between the rows. Grouped by name alone they would merge into one
// result of 20.
TEST(CollectResults, KeepsSameNamedFamiliesApart) {
  json first = iterationRow("BM_A", 10.0);
  first["family_index"] = 0;
  json second = iterationRow("BM_A", 30.0);
  second["family_index"] = 1;
  auto results = collectResults(document(json::array({first, second})), "prog");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_DOUBLE_EQ(results[0].timeNs, 10.0);
  EXPECT_DOUBLE_EQ(results[1].timeNs, 30.0);
}

// The index fields are numeric but standard, and the note is neither a number nor null, so none of
// them may appear. The expected list is in key order and has 1.5e-9 seconds as 1.5.
TEST(CollectResults, ExtractsOnlyUserCounters) {
  json row = iterationRow("BM_A", 10.0);
  row["family_index"] = 0;
  row["per_family_instance_index"] = 0;
  row["ns_per_item"] = 1.5e-9;  // an inverted rate: seconds per item
  row["allocs_per_frame"] = 0;
  row["label"] = "dense";
  row["note"] = "text values are not counters";
  auto results = collectResults(document(json::array({row})), "prog");
  ASSERT_EQ(results.size(), 1u);
  using Counters = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(results[0].counters, (Counters{{"allocs_per_frame", 0.0}, {"ns_per_item", 1.5}}));
  EXPECT_EQ(results[0].label, "dense");
}

// The times are zero placeholders, and the row has no run_name, so the result is built from its
// name and the error fields alone.
TEST(CollectResults, ReportsBenchmarkErrorsWithoutTimes) {
  json row = {{"name", "BM_Gpu"},          {"run_type", "iteration"}, {"error_occurred", true},
              {"error_message", "no gpu"}, {"real_time", 0.0},        {"cpu_time", 0.0},
              {"time_unit", "ns"}};
  auto results = collectResults(document(json::array({row})), "prog");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].failed);
  EXPECT_EQ(results[0].error, "no gpu");
}

// The executables differ, so the context shows which document it came from. The aggregate row is
// carried over like the others, since merging does not filter.
TEST(MergeDocuments, TakesFirstContextAndConcatenatesBenchmarks) {
  json a = {{"context", {{"executable", "a"}}},
            {"benchmarks", json::array({iterationRow("BM_1", 1.0), iterationRow("BM_2", 2.0)})}};
  json b = {{"context", {{"executable", "b"}}},
            {"benchmarks", json::array({aggregateRow("BM_3", "mean", 3.0)})}};
  json merged = mergeDocuments({a, b});
  EXPECT_EQ(merged["context"]["executable"], "a");
  ASSERT_EQ(merged["benchmarks"].size(), 3u);
  EXPECT_EQ(merged["benchmarks"][0]["name"], "BM_1");
  EXPECT_EQ(merged["benchmarks"][1]["name"], "BM_2");
  EXPECT_EQ(merged["benchmarks"][2]["name"], "BM_3_mean");
}

// The baseline for 200 has no counterpart with the same argument and stays single, even though its
// base name matches. The ratio is 50 / 200 = 0.25.
TEST(BuildTable, PairsByBaseNameKeepingArguments) {
  BenchTable table =
      buildTable({result("BM_Loop/100", 50.0), result("BM_Other", 1.0),
                  result("BM_Loop_baseline/100", 200.0), result("BM_Loop_baseline/200", 300.0)});
  ASSERT_EQ(table.pairs.size(), 1u);
  EXPECT_EQ(table.pairs[0].current.name, "BM_Loop/100");
  EXPECT_EQ(table.pairs[0].baseline.name, "BM_Loop_baseline/100");
  ASSERT_TRUE(table.pairs[0].ratio.has_value());
  EXPECT_DOUBLE_EQ(*table.pairs[0].ratio, 0.25);
  ASSERT_EQ(table.singles.size(), 2u);
  EXPECT_EQ(table.singles[0].name, "BM_Other");
  EXPECT_EQ(table.singles[1].name, "BM_Loop_baseline/200");
}

// B's baseline is the first entry and B itself the last, so B's pair leads only if either member
// can fix the position.
TEST(BuildTable, OrdersPairsByFirstAppearanceOfEitherSide) {
  BenchTable table = buildTable({result("BM_B_baseline", 1.0), result("BM_A", 1.0),
                                 result("BM_A_baseline", 1.0), result("BM_B", 1.0)});
  ASSERT_EQ(table.pairs.size(), 2u);
  EXPECT_EQ(table.pairs[0].current.name, "BM_B");
  EXPECT_EQ(table.pairs[1].current.name, "BM_A");
  EXPECT_TRUE(table.singles.empty());
}

// Both pairs must still be formed: a ratio that cannot be computed leaves the field empty but does
// not break up the pair.
TEST(BuildTable, NoRatioForFailedOrZeroBaseline) {
  BenchResult failed = result("BM_F_baseline", 0.0);
  failed.failed = true;
  BenchTable table =
      buildTable({result("BM_Z", 5.0), result("BM_Z_baseline", 0.0), result("BM_F", 5.0), failed});
  ASSERT_EQ(table.pairs.size(), 2u);
  EXPECT_FALSE(table.pairs[0].ratio.has_value());
  EXPECT_FALSE(table.pairs[1].ratio.has_value());
}

// The times 1 and 9 tell the two copies apart. The later one ends up as a single under a name
// extended with its source.
TEST(BuildTable, DuplicateNamesAreNotPairedTwice) {
  BenchResult again = result("BM_A", 9.0);
  again.source = "other";
  BenchTable table = buildTable({result("BM_A", 1.0), result("BM_A_baseline", 2.0), again});
  ASSERT_EQ(table.pairs.size(), 1u);
  EXPECT_DOUBLE_EQ(table.pairs[0].current.timeNs, 1.0);
  ASSERT_EQ(table.singles.size(), 1u);
  EXPECT_EQ(table.singles[0].name, "BM_A [other]");
  EXPECT_EQ(table.warnings.size(), 1u);
}

// BM_Jobs belongs to both tables at once: 10 / 8 = 1.25 against the baseline and 40 / 10 = 4
// against the serial run. render_serial comes before render, so that pair is found from the
// suffixed side.
TEST(BuildTable, SerialVersionsMakeSpeedUpsBesideBaselines) {
  BenchTable table =
      buildTable({result("BM_Jobs/real_time", 10.0), result("BM_Jobs_baseline/real_time", 8.0),
                  result("BM_Jobs_serial/real_time", 40.0), result("render_serial", 30.0),
                  result("render", 0.0), result("lone_serial", 1.0)});
  ASSERT_EQ(table.pairs.size(), 1u);
  EXPECT_DOUBLE_EQ(table.pairs[0].ratio.value_or(0.0), 1.25);
  ASSERT_EQ(table.speedups.size(), 2u);
  EXPECT_EQ(table.speedups[0].current.name, "BM_Jobs/real_time");
  EXPECT_EQ(table.speedups[0].baseline.name, "BM_Jobs_serial/real_time");
  EXPECT_DOUBLE_EQ(table.speedups[0].ratio.value_or(0.0), 4.0);  // serial / time
  EXPECT_EQ(table.speedups[1].current.name, "render");
  EXPECT_FALSE(table.speedups[1].ratio.has_value());  // a zero time has no speed-up
  ASSERT_EQ(table.singles.size(), 1u);
  EXPECT_EQ(table.singles[0].name, "lone_serial");
}

// The cv values 0.025 and 0.5 are fractions and must appear as percentages with one decimal.
// BM_Once was not repeated, but the spread column appears as soon as one result has a spread.
TEST(FormatTable, ShowsSpeedUpsAndTheSpreadOfRepeatedRuns) {
  BenchResult current = result("BM_Jobs", 10.0);
  current.spread = BenchSpread{3, 0.025};
  BenchResult serial = result("BM_Jobs_serial", 40.0);
  serial.spread = BenchSpread{3, 0.5};
  BenchResult once = result("BM_Once", 5.0);
  const std::string text = formatTable(buildTable({current, serial, once}));
  for (const char* expected : {"Speed-up over one thread", "Serial (ns)", "4.00x", "Spread (cv)",
                               "2.5% / 50.0%", "coefficient of variation"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_LT(text.find("BM_Jobs"), text.find("BM_Once"));

  // Without repetitions the spread column must go. The search is for "Speed-up over" because the
  // closing note mentions speed-up in every table.
  const std::string plain = formatTable(buildTable({result("BM_A", 1.0), once}));
  EXPECT_EQ(plain.find("Spread"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("Speed-up over"), std::string::npos) << plain;
}

// Covers the number formats together: times to two decimals, a whole counter as "0", a fractional
// one to six significant digits. The second time is twice the first, hence 0.50. The failed
// benchmark has no partner and shows its message where counters would be.
TEST(FormatTable, ShowsTimesRatioAndCounters) {
  BenchResult current = result("BM_Loop/100", 1234.5678);
  current.counters = {{"allocs_per_frame", 0.0}, {"ns_per_item", 12.3456789}};
  BenchResult baseline = result("BM_Loop_baseline/100", 2469.1356);
  baseline.counters = {{"allocs_per_frame", 3.0}};
  BenchResult failed = result("BM_Gpu", 0.0);
  failed.failed = true;
  failed.error = "no gpu";
  std::string text = formatTable(buildTable({current, baseline, result("BM_Alone", 7.0), failed}));

  for (const char* expected :
       {"1234.57", "2469.14", "0.50", "allocs_per_frame=0 ns_per_item=12.3457",
        "baseline: allocs_per_frame=3", "BM_Alone", "7.00", "error: no gpu"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // Paired rows come before unpaired ones.
  EXPECT_LT(text.find("BM_Loop/100"), text.find("BM_Alone"));
}

}  // namespace
}  // namespace kitab::bench
