#include "BenchTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kitab::bench {
namespace {

using nlohmann::json;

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

json document(json rows) {
  return json{{"context", {{"executable", "bench_x"}}}, {"benchmarks", std::move(rows)}};
}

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

TEST(ToNanoseconds, ConvertsEveryGoogleBenchmarkUnit) {
  const UnitCase cases[] = {
      {1.5, "ns", 1.5}, {1.5, "us", 1500.0}, {1.5, "ms", 1.5e6}, {1.5, "s", 1.5e9}};
  for (const UnitCase& c : cases) {
    EXPECT_DOUBLE_EQ(toNanoseconds(c.value, c.unit), c.expectedNs) << c.unit;
  }
}

TEST(ToNanoseconds, RejectsUnknownUnits) {
  for (const char* unit : {"", "sec", "NS", "min"}) {
    EXPECT_THROW(toNanoseconds(1.0, unit), FormatError) << unit;
  }
}

struct TargetCase {
  const char* name;
  std::optional<std::string> target;
};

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
}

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
  };
  for (const char* text : cases) {
    EXPECT_THROW(parseDocument(text), FormatError) << text;
  }
}

TEST(ParseDocument, AcceptsGoogleBenchmarkShape) {
  json parsed = parseDocument(R"({"context": {"a": 1}, "benchmarks": []})");
  EXPECT_EQ(parsed["context"]["a"], 1);
}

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

TEST(CollectResults, ErrorNamesTheOffendingBenchmark) {
  json rows = json::array({iterationRow("BM_Good", 1.0), iterationRow("BM_Bad", 1.0, "min")});
  try {
    collectResults(document(rows), "prog");
    FAIL() << "expected FormatError";
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("BM_Bad"), std::string::npos) << e.what();
  }
}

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
    ASSERT_EQ(results.size(), 1u);
    EXPECT_DOUBLE_EQ(results[0].timeNs, c.expectedNs) << c.name;
  }
}

TEST(CollectResults, SkipsAggregatesWhenIterationRowsExist) {
  json rows = json::array({iterationRow("BM_A", 10.0), aggregateRow("BM_A", "mean", 99.0),
                           aggregateRow("BM_A", "stddev", 1.0)});
  auto results = collectResults(document(rows), "prog");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].name, "BM_A");
  EXPECT_DOUBLE_EQ(results[0].timeNs, 10.0);
}

TEST(CollectResults, UsesMeanWhenOnlyAggregatesExist) {
  json rows =
      json::array({aggregateRow("BM_A/8", "median", 7.0), aggregateRow("BM_A/8", "mean", 8.0),
                   aggregateRow("BM_A/8", "stddev", 0.5), aggregateRow("BM_A/8", "cv", 0.1)});
  auto results = collectResults(document(rows), "prog");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].name, "BM_A/8");
  EXPECT_DOUBLE_EQ(results[0].timeNs, 8.0);
}

TEST(CollectResults, MeanAggregateWithoutRunNameFallsBackToItsNamePrefix) {
  json mean = aggregateRow("BM_A", "mean", 8.0);
  mean.erase("run_name");
  auto results = collectResults(document(json::array({mean})), "prog");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].name, "BM_A");
}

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

TEST(CollectResults, ExtractsOnlyUserCounters) {
  json row = iterationRow("BM_A", 10.0);
  row["family_index"] = 0;
  row["per_family_instance_index"] = 0;
  row["ns_per_item"] = 1.5;
  row["allocs_per_frame"] = 0;
  row["label"] = "dense";
  row["note"] = "text values are not counters";
  auto results = collectResults(document(json::array({row})), "prog");
  ASSERT_EQ(results.size(), 1u);
  using Counters = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(results[0].counters, (Counters{{"allocs_per_frame", 0.0}, {"ns_per_item", 1.5}}));
  EXPECT_EQ(results[0].label, "dense");
}

TEST(CollectResults, ReportsBenchmarkErrorsWithoutTimes) {
  json row = {{"name", "BM_Gpu"},          {"run_type", "iteration"}, {"error_occurred", true},
              {"error_message", "no gpu"}, {"real_time", 0.0},        {"cpu_time", 0.0},
              {"time_unit", "ns"}};
  auto results = collectResults(document(json::array({row})), "prog");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].failed);
  EXPECT_EQ(results[0].error, "no gpu");
}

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

TEST(BuildTable, OrdersPairsByFirstAppearanceOfEitherSide) {
  BenchTable table = buildTable({result("BM_B_baseline", 1.0), result("BM_A", 1.0),
                                 result("BM_A_baseline", 1.0), result("BM_B", 1.0)});
  ASSERT_EQ(table.pairs.size(), 2u);
  EXPECT_EQ(table.pairs[0].current.name, "BM_B");
  EXPECT_EQ(table.pairs[1].current.name, "BM_A");
  EXPECT_TRUE(table.singles.empty());
}

TEST(BuildTable, NoRatioForFailedOrZeroBaseline) {
  BenchResult failed = result("BM_F_baseline", 0.0);
  failed.failed = true;
  BenchTable table =
      buildTable({result("BM_Z", 5.0), result("BM_Z_baseline", 0.0), result("BM_F", 5.0), failed});
  ASSERT_EQ(table.pairs.size(), 2u);
  EXPECT_FALSE(table.pairs[0].ratio.has_value());
  EXPECT_FALSE(table.pairs[1].ratio.has_value());
}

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
