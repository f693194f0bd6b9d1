#include "BenchTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace kitab::bench {
namespace {

using nlohmann::json;

constexpr std::string_view kBaselineSuffix = "_baseline";

// Fields Google Benchmark writes itself; every other numeric field is a user counter.
const std::set<std::string, std::less<>> kStandardFields = {
    "name",
    "family_index",
    "per_family_instance_index",
    "run_name",
    "run_type",
    "repetitions",
    "repetition_index",
    "threads",
    "iterations",
    "real_time",
    "cpu_time",
    "time_unit",
    "label",
    "error_occurred",
    "error_message",
    "aggregate_name",
    "aggregate_unit",
    "big_o",
    "real_coefficient",
    "cpu_coefficient",
    "rms",
};

std::string describeRow(std::size_t index, const json& row) {
  std::string text = "benchmark #" + std::to_string(index);
  if (row.is_object()) {
    auto name = row.find("name");
    if (name != row.end() && name->is_string()) text += " \"" + name->get<std::string>() + "\"";
  }
  return text;
}

double requireNumber(const json& row, std::string_view field, const std::string& where) {
  auto it = row.find(field);
  if (it == row.end() || !it->is_number()) {
    throw FormatError(where + ": '" + std::string(field) + "' is missing or not a number");
  }
  return it->get<double>();
}

std::string requireString(const json& row, std::string_view field, const std::string& where) {
  auto it = row.find(field);
  if (it == row.end() || !it->is_string()) {
    throw FormatError(where + ": '" + std::string(field) + "' is missing or not a string");
  }
  return it->get<std::string>();
}

std::string optionalString(const json& row, std::string_view field) {
  auto it = row.find(field);
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Google Benchmark times by CPU unless the benchmark was registered with UseRealTime or
// UseManualTime, which it records as a name segment.
bool timedByWallClock(std::string_view runName) {
  std::size_t start = 0;
  while (start <= runName.size()) {
    std::size_t end = runName.find('/', start);
    if (end == std::string_view::npos) end = runName.size();
    std::string_view segment = runName.substr(start, end - start);
    if (segment == "real_time" || segment == "manual_time") return true;
    start = end + 1;
  }
  return false;
}

struct RowValues {
  double timeNs = 0.0;
  std::map<std::string, double> counters;
  std::string label;
  bool failed = false;
  std::string error;
};

RowValues readRow(const json& row, std::string_view runName, const std::string& where) {
  RowValues values;
  values.label = optionalString(row, "label");
  auto errorFlag = row.find("error_occurred");
  if (errorFlag != row.end() && errorFlag->is_boolean() && errorFlag->get<bool>()) {
    values.failed = true;
    values.error = optionalString(row, "error_message");
    if (values.error.empty()) values.error = "benchmark reported an error";
    return values;
  }
  const char* measure = timedByWallClock(runName) ? "real_time" : "cpu_time";
  double time = requireNumber(row, measure, where);
  std::string unit = requireString(row, "time_unit", where);
  try {
    values.timeNs = toNanoseconds(time, unit);
  } catch (const FormatError& e) {
    throw FormatError(where + ": " + e.what());
  }
  for (const auto& [key, value] : row.items()) {
    if (value.is_number() && !kStandardFields.contains(key)) {
      values.counters.emplace(key, value.get<double>());
    }
  }
  return values;
}

struct IndexedRow {
  std::size_t index;  // position in the input, for messages
  const json* row;
};

struct Group {
  std::string runName;
  std::vector<IndexedRow> iterations;
  std::optional<IndexedRow> mean;
};

std::string runNameOf(const json& row, const std::string& name, bool aggregate) {
  std::string runName = optionalString(row, "run_name");
  if (!runName.empty()) return runName;
  if (aggregate) {
    std::string suffix = "_" + optionalString(row, "aggregate_name");
    if (suffix.size() > 1 && name.ends_with(suffix)) {
      return name.substr(0, name.size() - suffix.size());
    }
  }
  return name;
}

BenchResult summarize(const Group& group, std::string_view program) {
  BenchResult result;
  result.name = group.runName;
  result.source = std::string(program);
  std::vector<IndexedRow> sources = group.iterations;
  if (sources.empty()) sources.push_back(*group.mean);
  std::vector<RowValues> rows;
  for (const IndexedRow& source : sources) {
    rows.push_back(readRow(*source.row, group.runName, describeRow(source.index, *source.row)));
  }

  result.label = rows.front().label;
  for (const RowValues& row : rows) {
    if (row.failed) {
      result.failed = true;
      result.error = row.error;
      return result;
    }
  }
  std::map<std::string, std::pair<double, int>> sums;
  double total = 0.0;
  for (const RowValues& row : rows) {
    total += row.timeNs;
    for (const auto& [key, value] : row.counters) {
      auto& [sum, count] = sums[key];
      sum += value;
      ++count;
    }
  }
  result.timeNs = total / static_cast<double>(rows.size());
  for (const auto& [key, sumCount] : sums) {
    result.counters.emplace_back(key, sumCount.first / sumCount.second);
  }
  return result;
}

std::string formatFixed(double value, int decimals) {
  std::array<char, 64> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                 std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "?";
  return std::string(buffer.data(), end);
}

std::string formatCounterValue(double value) {
  // Whole numbers (allocation counts and the like) read better without an exponent.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return formatFixed(value, 0);
  }
  std::array<char, 64> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                 std::chars_format::general, 6);
  if (ec != std::errc()) return "?";
  return std::string(buffer.data(), end);
}

std::string formatExtras(const BenchResult& result) {
  if (result.failed) return "error: " + result.error;
  std::string text;
  for (const auto& [key, value] : result.counters) {
    if (!text.empty()) text += ' ';
    text += key + "=" + formatCounterValue(value);
  }
  if (!result.label.empty()) {
    if (!text.empty()) text += ' ';
    text += "label=" + result.label;
  }
  return text;
}

std::string formatTime(const BenchResult& result) {
  return result.failed ? "error" : formatFixed(result.timeNs, 2);
}

// "X/args" -> "X_baseline/args"
std::string baselineNameFor(std::string_view name) {
  std::size_t slash = std::min(name.find('/'), name.size());
  return std::string(name.substr(0, slash)) + std::string(kBaselineSuffix) +
         std::string(name.substr(slash));
}

}  // namespace

double toNanoseconds(double value, std::string_view unit) {
  if (unit == "ns") return value;
  if (unit == "us") return value * 1e3;
  if (unit == "ms") return value * 1e6;
  if (unit == "s") return value * 1e9;
  throw FormatError("unknown time_unit '" + std::string(unit) + "'");
}

std::optional<std::string> baselineTarget(std::string_view name) {
  std::size_t slash = std::min(name.find('/'), name.size());
  std::string_view head = name.substr(0, slash);
  if (head.size() <= kBaselineSuffix.size() || !head.ends_with(kBaselineSuffix)) {
    return std::nullopt;
  }
  return std::string(head.substr(0, head.size() - kBaselineSuffix.size())) +
         std::string(name.substr(slash));
}

nlohmann::json parseDocument(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    throw FormatError("file is empty");
  }
  json document;
  try {
    document = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    throw FormatError(std::string("not valid JSON: ") + e.what());
  }
  if (!document.is_object()) throw FormatError("top level is not a JSON object");
  auto context = document.find("context");
  if (context == document.end() || !context->is_object()) {
    throw FormatError("'context' is missing or not an object");
  }
  auto benchmarks = document.find("benchmarks");
  if (benchmarks == document.end() || !benchmarks->is_array()) {
    throw FormatError("'benchmarks' is missing or not an array");
  }
  return document;
}

std::vector<BenchResult> collectResults(const nlohmann::json& document, std::string_view source) {
  auto benchmarks = document.find("benchmarks");
  if (!document.is_object() || benchmarks == document.end() || !benchmarks->is_array()) {
    throw FormatError("'benchmarks' is missing or not an array");
  }

  std::vector<Group> groups;
  std::unordered_map<std::string, std::size_t> groupIndex;
  for (std::size_t i = 0; i < benchmarks->size(); ++i) {
    const json& row = (*benchmarks)[i];
    if (!row.is_object()) throw FormatError(describeRow(i, row) + ": not an object");
    std::string where = describeRow(i, row);
    std::string name = requireString(row, "name", where);
    std::string runType = optionalString(row, "run_type");
    bool aggregate = runType == "aggregate";
    if (!runType.empty() && !aggregate && runType != "iteration") {
      throw FormatError(where + ": unknown run_type '" + runType + "'");
    }
    std::string runName = runNameOf(row, name, aggregate);
    // The family index keeps two registrations that share a name apart.
    std::string key = runName;
    auto family = row.find("family_index");
    if (family != row.end() && family->is_number_integer()) {
      key = std::to_string(family->get<long long>()) + "\n" + runName;
    }
    auto [it, inserted] = groupIndex.try_emplace(key, groups.size());
    if (inserted) groups.push_back(Group{runName, {}, std::nullopt});
    Group& group = groups[it->second];
    if (!aggregate) {
      group.iterations.push_back(IndexedRow{i, &row});
    } else if (!group.mean && optionalString(row, "aggregate_name") == "mean") {
      group.mean = IndexedRow{i, &row};
    }
  }

  std::vector<BenchResult> results;
  for (const Group& group : groups) {
    if (group.iterations.empty() && !group.mean) continue;  // e.g. only BigO rows
    results.push_back(summarize(group, source));
  }
  return results;
}

nlohmann::json mergeDocuments(const std::vector<nlohmann::json>& documents) {
  json merged = json::object();
  merged["context"] = documents.empty() ? json::object() : documents.front().at("context");
  json benchmarks = json::array();
  for (const json& document : documents) {
    for (const json& row : document.at("benchmarks")) benchmarks.push_back(row);
  }
  merged["benchmarks"] = std::move(benchmarks);
  return merged;
}

BenchTable buildTable(std::vector<BenchResult> results) {
  BenchTable table;

  // A repeated name cannot be paired reliably, so later copies stand alone, marked by program.
  std::vector<bool> pairable(results.size(), true);
  std::unordered_map<std::string, std::size_t> byName;
  for (std::size_t i = 0; i < results.size(); ++i) {
    auto [it, inserted] = byName.try_emplace(results[i].name, i);
    if (!inserted) {
      const BenchResult& first = results[it->second];
      table.warnings.push_back("benchmark \"" + results[i].name + "\" appears in both " +
                               first.source + " and " + results[i].source +
                               "; only the first is paired");
      results[i].name += " [" + results[i].source + "]";
      pairable[i] = false;
    }
  }

  std::vector<bool> used(results.size(), false);
  auto partner = [&](const std::string& name) -> std::optional<std::size_t> {
    auto it = byName.find(name);
    if (it == byName.end() || used[it->second] || !pairable[it->second]) return std::nullopt;
    return it->second;
  };
  auto addPair = [&](std::size_t current, std::size_t baseline) {
    used[current] = used[baseline] = true;
    BenchPair pair{results[current], results[baseline], std::nullopt};
    if (!pair.current.failed && !pair.baseline.failed && pair.baseline.timeNs > 0.0) {
      pair.ratio = pair.current.timeNs / pair.baseline.timeNs;
    }
    table.pairs.push_back(std::move(pair));
  };

  for (std::size_t i = 0; i < results.size(); ++i) {
    if (used[i] || !pairable[i]) continue;
    used[i] = true;  // never pair a result with itself
    if (auto target = baselineTarget(results[i].name)) {
      if (auto current = partner(*target)) {
        addPair(*current, i);
        continue;
      }
    }
    if (auto baseline = partner(baselineNameFor(results[i].name))) {
      addPair(i, *baseline);
      continue;
    }
    used[i] = false;
  }
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (!used[i]) table.singles.push_back(std::move(results[i]));
  }
  return table;
}

std::string formatTable(const BenchTable& table) {
  using Row = std::array<std::string, 5>;
  std::vector<Row> rows;
  rows.push_back({"Benchmark", "Time (ns)", "Baseline (ns)", "Ratio", "Counters"});
  for (const BenchPair& pair : table.pairs) {
    std::string extras = formatExtras(pair.current);
    std::string baselineExtras = formatExtras(pair.baseline);
    if (!baselineExtras.empty()) {
      extras += (extras.empty() ? "" : " | ") + std::string("baseline: ") + baselineExtras;
    }
    rows.push_back({pair.current.name, formatTime(pair.current), formatTime(pair.baseline),
                    pair.ratio ? formatFixed(*pair.ratio, 2) : "n/a", extras});
  }
  std::size_t firstSingle = rows.size();
  for (const BenchResult& single : table.singles) {
    rows.push_back({single.name, formatTime(single), "-", "-", formatExtras(single)});
  }

  std::array<std::size_t, 4> widths{};
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  auto pad = [](const std::string& text, std::size_t width, bool right) {
    std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
  };
  std::vector<std::string> lines;
  std::size_t longest = 0;
  for (const Row& row : rows) {
    std::string line = pad(row[0], widths[0], false) + "  " + pad(row[1], widths[1], true) + "  " +
                       pad(row[2], widths[2], true) + "  " + pad(row[3], widths[3], true);
    if (!row[4].empty()) line += "  " + row[4];
    longest = std::max(longest, line.size());
    lines.push_back(std::move(line));
  }
  std::string rule(std::min<std::size_t>(longest, 120), '-');

  std::string out;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    // Rules under the header and between paired and unpaired benchmarks.
    if (r == 1 || (r == firstSingle && firstSingle > 1)) out += rule + "\n";
    out += lines[r] + "\n";
  }
  out += rule + "\n";
  out +=
      "Times are ns per iteration: CPU time, or wall time for /real_time and /manual_time "
      "benchmarks. Ratio = time / baseline.\n";
  return out;
}

}  // namespace kitab::bench
