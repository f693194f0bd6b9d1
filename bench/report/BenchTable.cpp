/*
 * Turns benchmark JSON into a plain-text comparison table in four stages, with no state kept
 * between calls. parseDocument repairs bare non-finite words and checks the top-level shape, then
 * collectResults groups rows by run name and reduces each group to one result through readRow and
 * summarize. buildTable matches results whose names differ by a suffix on the first path segment,
 * and formatTable lays the outcome out in columns. Malformed input is reported as FormatError with
 * the row's position and name, while a benchmark that reported its own error travels on as a
 * failed result and is printed. mergeDocuments can join several parsed documents before they are
 * collected.
 */
#include "BenchTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

namespace kitab::bench {
namespace {

using nlohmann::json;

// Matched against the end of the first path segment only, so the leading underscore is part of
// what gets stripped or inserted.
constexpr std::string_view kBaselineSuffix = "_baseline";
constexpr std::string_view kSerialSuffix = "_serial";
constexpr std::string_view kPerItemTimePrefix = "ns_per_";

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

// Gives error messages a position and, if there is one, a name. It runs before the row has been
// validated, so it must cope with a row that is not an object or has no string name. The index
// counts from zero: the second row gives `benchmark #1 "BM_Bad"`.
std::string describeRow(std::size_t index, const json& row) {
  std::string text = "benchmark #" + std::to_string(index);
  if (row.is_object()) {
    auto name = row.find("name");
    if (name != row.end() && name->is_string()) text += " \"" + name->get<std::string>() + "\"";
  }
  return text;
}

// `where` is the prefix from describeRow, so the message says which row is at fault as well as
// which field.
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

// Treats a field of the wrong type like an absent one. Callers therefore read an empty string as
// "not given" and cannot tell the two apart.
std::string optionalString(const json& row, std::string_view field) {
  auto it = row.find(field);
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Google Benchmark times by CPU unless the benchmark was registered with UseRealTime or
// UseManualTime, which it records as a name segment.
bool timedByWallClock(std::string_view runName) {
  // Whole segments are compared, so "BM_A/64/real_time/threads:2" matches while "BM_real_time"
  // does not. The last segment ends at the end of the name, which moves start to size + 1 and
  // stops the loop before substr could be given an out-of-range position.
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

// Reads one row into nanoseconds and counters. The run name decides which time field counts,
// because the row itself has both.
RowValues readRow(const json& row, std::string_view runName, const std::string& where) {
  RowValues values;
  values.label = optionalString(row, "label");
  auto errorFlag = row.find("error_occurred");
  if (errorFlag != row.end() && errorFlag->is_boolean() && errorFlag->get<bool>()) {
    values.failed = true;
    values.error = optionalString(row, "error_message");
    if (values.error.empty()) values.error = "benchmark reported an error";
    // Leaves before any time is required, so an error row is accepted even if its time fields or
    // unit are unusable.
    return values;
  }
  const char* measure = timedByWallClock(runName) ? "real_time" : "cpu_time";
  double time = requireNumber(row, measure, where);
  std::string unit = requireString(row, "time_unit", where);
  // toNanoseconds knows only the unit, so its error is thrown again with the row's description in
  // front.
  try {
    values.timeNs = toNanoseconds(time, unit);
  } catch (const FormatError& e) {
    throw FormatError(where + ": " + e.what());
  }
  // Counters have no marker of their own in the JSON: whatever is numeric or null and not a
  // standard field is taken as one. Strings, booleans and nested values are passed over.
  for (const auto& [key, value] : row.items()) {
    if (kStandardFields.contains(key)) continue;
    if (value.is_number()) {
      double number = value.get<double>();
      // Written in seconds (an inverted rate); shown in the unit the name promises.
      if (key.starts_with(kPerItemTimePrefix)) number *= 1e9;
      values.counters.emplace(key, number);
    } else if (value.is_null()) {
      values.counters.emplace(key, std::numeric_limits<double>::quiet_NaN());
    }
  }
  return values;
}

// The pointer refers into the document given to collectResults, so these entries are valid only
// while that document is alive and unchanged.
struct IndexedRow {
  std::size_t index;  // position in the input, for messages
  const json* row;
};

// Rows that belong to one benchmark instance. Either iterations is non-empty or mean is set by the
// time summarize sees a group; collectResults drops the others.
struct Group {
  std::string runName;
  std::vector<IndexedRow> iterations;
  std::optional<IndexedRow> mean;
  std::optional<IndexedRow> cv;
};

// Finds the name that ties aggregates to their runs. Without run_name, an aggregate's own name is
// cut: "BM_A_mean" with aggregate_name "mean" gives "BM_A".
std::string runNameOf(const json& row, const std::string& name, bool aggregate) {
  std::string runName = optionalString(row, "run_name");
  if (!runName.empty()) return runName;
  if (aggregate) {
    std::string suffix = "_" + optionalString(row, "aggregate_name");
    // A missing aggregate_name leaves just "_", which must not be stripped from a name that
    // happens to end in an underscore.
    if (suffix.size() > 1 && name.ends_with(suffix)) {
      return name.substr(0, name.size() - suffix.size());
    }
  }
  return name;
}

// Reduces a group to one result. Repeated runs are averaged; with no runs, the mean row stands in
// as the only source. The group must have one or the other, since mean is dereferenced unchecked.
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
  // One failed repetition fails the whole result, with the first error found. Time, counters and
  // spread then keep their defaults, so readers must look at failed first.
  for (const RowValues& row : rows) {
    if (row.failed) {
      result.failed = true;
      result.error = row.error;
      return result;
    }
  }
  // Each counter has its own count, so it is averaged over the runs that report it: 4 and 6 in two
  // of three runs give 5. A NaN in one run makes that counter's mean NaN. The ordered map is what
  // leaves the counters sorted by key.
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

  // More than one row means the divisor below is at least 1. Times 9, 10 and 11 have mean 10 and
  // squares summing to 2, so the deviation is sqrt(2 / 2) = 1 and the cv is 0.1. With a zero mean
  // the cv stays empty but the number of runs is kept.
  if (rows.size() > 1) {
    BenchSpread spread;
    spread.runs = static_cast<int>(rows.size());
    double squares = 0.0;
    for (const RowValues& row : rows) {
      squares += (row.timeNs - result.timeNs) * (row.timeNs - result.timeNs);
    }
    // Sample deviation, as Google Benchmark's own stddev aggregate.
    const double deviation = std::sqrt(squares / static_cast<double>(rows.size() - 1));
    if (result.timeNs > 0.0) spread.cv = deviation / result.timeNs;
    result.spread = spread;
  } else if (group.iterations.empty() && group.cv) {
    // Aggregates only: the cv row holds the spread as a fraction in the time fields.
    const json& row = *group.cv->row;
    // The value is taken as it stands, without toNanoseconds: it is a ratio even though the row
    // carries a time_unit. The field is chosen by the same wall-clock rule as the time, so both
    // describe the same measure.
    BenchSpread spread;
    auto runs = row.find("repetitions");
    if (runs != row.end() && runs->is_number_integer()) spread.runs = runs->get<int>();
    const char* measure = timedByWallClock(group.runName) ? "real_time" : "cpu_time";
    auto cv = row.find(measure);
    if (cv != row.end() && cv->is_number()) spread.cv = cv->get<double>();
    result.spread = spread;
  }
  return result;
}

// A number too long for the buffer, such as 1e100 written out in full, comes back as "?" and does
// not throw.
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

// Builds the free-text last column. A failed result shows only its error, as its counters were
// never filled in.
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

// The cv of the repeated runs, "1.2%"; "-" without repetitions.
std::string formatSpread(const BenchResult& result) {
  if (result.failed || !result.spread) return "-";
  const BenchSpread& spread = *result.spread;
  // "?" marks a repeated benchmark whose cv could not be computed, as distinct from "-" for one
  // that was not repeated.
  return spread.cv ? formatFixed(*spread.cv * 100.0, 1) + "%" : "?";
}

// "X/args" -> "X<suffix>/args"
std::string partnerNameFor(std::string_view name, std::string_view suffix) {
  // find gives npos when there are no arguments; min turns that into the full length, so the tail
  // is empty and the suffix lands at the end.
  std::size_t slash = std::min(name.find('/'), name.size());
  return std::string(name.substr(0, slash)) + std::string(suffix) + std::string(name.substr(slash));
}

// For "X<suffix>/args" returns "X/args".
std::optional<std::string> partnerTarget(std::string_view name, std::string_view suffix) {
  std::size_t slash = std::min(name.find('/'), name.size());
  std::string_view head = name.substr(0, slash);
  // The length test demands something before the suffix, so a bare "_baseline" is no partner. One
  // suffix is removed per call: "BM_A_baseline_baseline" gives "BM_A_baseline".
  if (head.size() <= suffix.size() || !head.ends_with(suffix)) return std::nullopt;
  return std::string(head.substr(0, head.size() - suffix.size())) + std::string(name.substr(slash));
}

bool isWordCharacter(char c) {
  // The cast matters because isalnum is undefined for negative values, which char can hold for
  // bytes outside ASCII.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

}  // namespace

// Units are matched exactly, including case, so "NS" is rejected like any unknown unit.
double toNanoseconds(double value, std::string_view unit) {
  if (unit == "ns") return value;
  if (unit == "us") return value * 1e3;
  if (unit == "ms") return value * 1e6;
  if (unit == "s") return value * 1e9;
  throw FormatError("unknown time_unit '" + std::string(unit) + "'");
}

std::optional<std::string> baselineTarget(std::string_view name) {
  return partnerTarget(name, kBaselineSuffix);
}

std::optional<std::string> serialTarget(std::string_view name) {
  return partnerTarget(name, kSerialSuffix);
}

// Copies the text in one pass, tracking only whether it is inside a string. It does not validate:
// broken JSON, including an unclosed string, passes through for the parser to reject.
std::string nonFiniteToNull(std::string_view text) {
  static constexpr std::array<std::string_view, 4> kWords = {"-Infinity", "Infinity", "-NaN",
                                                             "NaN"};
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (inString) {
      out += c;
      // An escape is copied as a pair, so the quote in \" does not end the string.
      if (c == '\\' && i + 1 < text.size()) {
        out += text[i + 1];
        i += 2;
        continue;
      }
      if (c == '"') inString = false;
      ++i;
      continue;
    }
    if (c == '"') {
      inString = true;
      out += c;
      ++i;
      continue;
    }
    bool replaced = false;
    // Both neighbours must be non-word characters, which leaves "xNaN" and "NaNa" alone. The minus
    // sign is reached before the word behind it, so "-NaN" is replaced as a whole and no stray "-"
    // is left before null.
    if (i == 0 || !isWordCharacter(text[i - 1])) {
      for (std::string_view word : kWords) {
        const std::size_t end = i + word.size();
        if (text.substr(i, word.size()) == word &&
            (end == text.size() || !isWordCharacter(text[end]))) {
          out += "null";
          i = end;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) {
      out += c;
      ++i;
    }
  }
  return out;
}

nlohmann::json parseDocument(std::string_view text) {
  // Blank input gets its own message here instead of a parser error.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    throw FormatError("file is empty");
  }
  json document;
  try {
    const std::string finite = nonFiniteToNull(text);
    document = json::parse(finite.begin(), finite.end());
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

// Groups rows first and summarizes afterwards, since the aggregates can be judged only once it is
// known whether the instance has iteration rows. A row without run_type counts as an iteration.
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
    // The map holds positions, not references, because growing the vector may move its groups. New
    // groups go at the end, which keeps results in order of first appearance.
    auto [it, inserted] = groupIndex.try_emplace(key, groups.size());
    if (inserted) groups.push_back(Group{runName, {}, std::nullopt, std::nullopt});
    Group& group = groups[it->second];
    if (!aggregate) {
      group.iterations.push_back(IndexedRow{i, &row});
    } else {
      const std::string aggregateName = optionalString(row, "aggregate_name");
      // The first mean and the first cv win. Other aggregates, such as median, are dropped, though
      // they may have created the group.
      if (!group.mean && aggregateName == "mean") group.mean = IndexedRow{i, &row};
      if (!group.cv && aggregateName == "cv") group.cv = IndexedRow{i, &row};
    }
  }

  std::vector<BenchResult> results;
  for (const Group& group : groups) {
    if (group.iterations.empty() && !group.mean) continue;  // e.g. only BigO rows
    results.push_back(summarize(group, source));
  }
  return results;
}

// Rows are copied unchanged. Inputs need both top-level keys, as parseDocument ensures, because
// at() throws without them; an empty list gives an empty context and no rows.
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

// Pairs results by name in two passes, one per suffix, and lists whatever neither pass used as
// singles in input order.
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
      // The rename comes after the warning is built, so the warning shows the original name. The
      // lookup map still leads from that name to the first copy.
      results[i].name += " [" + results[i].source + "]";
      pairable[i] = false;
    }
  }

  // One pass per kind of partner; a benchmark may have a baseline and a serial version both.
  std::vector<bool> paired(results.size(), false);
  auto pairAll = [&](std::string_view suffix, std::vector<BenchPair>& out, bool speedup) {
    // used starts afresh in each pass while paired is shared by both. That lets one benchmark
    // appear in both pairs and speedups, yet keeps it out of singles.
    std::vector<bool> used(results.size(), false);
    auto partner = [&](const std::string& name) -> std::optional<std::size_t> {
      auto it = byName.find(name);
      if (it == byName.end() || used[it->second] || !pairable[it->second]) return std::nullopt;
      return it->second;
    };
    auto addPair = [&](std::size_t current, std::size_t other) {
      used[current] = used[other] = true;
      paired[current] = paired[other] = true;
      // Results are copied here, since the second pass may need the same ones again. Times of 10
      // against a baseline of 8 give a ratio of 1.25; a serial time of 40 against 10 gives a
      // speed-up of 4.
      BenchPair pair{results[current], results[other], std::nullopt};
      const double numerator = speedup ? pair.baseline.timeNs : pair.current.timeNs;
      const double denominator = speedup ? pair.current.timeNs : pair.baseline.timeNs;
      if (!pair.current.failed && !pair.baseline.failed && denominator > 0.0) {
        pair.ratio = numerator / denominator;
      }
      out.push_back(std::move(pair));
    };
    // Looks for a partner from either side, so a pair takes the position of whichever member comes
    // first in the input. A suffixed name first seeks its plain version, then falls through to
    // seek one with a further suffix.
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (used[i] || !pairable[i]) continue;
      used[i] = true;  // never pair a result with itself
      if (auto target = partnerTarget(results[i].name, suffix)) {
        if (auto current = partner(*target)) {
          addPair(*current, i);
          continue;
        }
      }
      if (auto other = partner(partnerNameFor(results[i].name, suffix))) {
        addPair(i, *other);
        continue;
      }
      used[i] = false;
    }
  };
  pairAll(kBaselineSuffix, table.pairs, false);
  pairAll(kSerialSuffix, table.speedups, true);

  for (std::size_t i = 0; i < results.size(); ++i) {
    // Moving is possible only now, after both passes, and only for results that no pair was copied
    // from.
    if (!paired[i]) table.singles.push_back(std::move(results[i]));
  }
  return table;
}

// Builds all cells before printing any, because column widths and the need for a spread column
// depend on every row.
std::string formatTable(const BenchTable& table) {
  bool repeated = false;
  auto note = [&repeated](const BenchResult& r) { repeated = repeated || r.spread.has_value(); };
  for (const auto* pairs : {&table.pairs, &table.speedups}) {
    for (const BenchPair& pair : *pairs) {
      note(pair.current);
      note(pair.baseline);
    }
  }
  for (const BenchResult& single : table.singles) note(single);

  using Row = std::array<std::string, 6>;  // the last two: spread, counters
  std::vector<Row> rows;
  // Indexes of rows that get a horizontal rule above them. The checks for rows.size() > 1 below
  // avoid a second rule at index 1 when nothing has followed the header yet.
  std::vector<std::size_t> rulesBefore;
  auto pairRows = [&](const std::vector<BenchPair>& pairs, const std::string& partnerLabel,
                      bool speedup) {
    for (const BenchPair& pair : pairs) {
      std::string extras = formatExtras(pair.current);
      std::string partnerExtras = formatExtras(pair.baseline);
      if (!partnerExtras.empty()) {
        // The partner's extras are labelled to tell them from the current ones, as in "a=1 |
        // baseline: a=3"; the bar is left out if there is nothing before it.
        extras += (extras.empty() ? "" : " | ") + partnerLabel + ": " + partnerExtras;
      }
      std::string ratio = "n/a";
      if (pair.ratio) ratio = formatFixed(*pair.ratio, 2) + (speedup ? "x" : "");
      rows.push_back({pair.current.name, formatTime(pair.current), formatTime(pair.baseline), ratio,
                      formatSpread(pair.current) + " / " + formatSpread(pair.baseline), extras});
    }
  };
  rows.push_back({"Benchmark", "Time (ns)", "Baseline (ns)", "Ratio", "Spread (cv)", "Counters"});
  rulesBefore.push_back(rows.size());
  pairRows(table.pairs, "baseline", false);
  if (!table.speedups.empty()) {
    if (rows.size() > 1) rulesBefore.push_back(rows.size());
    rows.push_back({"Speed-up over one thread", "Time (ns)", "Serial (ns)", "Speed-up",
                    "Spread (cv)", "Counters"});
    rulesBefore.push_back(rows.size());
    pairRows(table.speedups, "serial", true);
  }
  if (!table.singles.empty() && rows.size() > 1) rulesBefore.push_back(rows.size());
  for (const BenchResult& single : table.singles) {
    rows.push_back(
        {single.name, formatTime(single), "-", "-", formatSpread(single), formatExtras(single)});
  }

  const std::size_t columns = repeated ? 5 : 4;  // the spread column only with repetitions
  std::array<std::size_t, 5> widths{};
  for (const Row& row : rows) {
    // Widths cover exactly the columns printed later, so the subtraction in pad cannot wrap below
    // zero. The counters column is never padded, and so has no width.
    for (std::size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  auto pad = [](const std::string& text, std::size_t width, bool right) {
    std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
  };
  std::vector<std::string> lines;
  std::size_t longest = 0;
  for (const Row& row : rows) {
    std::string line = pad(row[0], widths[0], false);
    for (std::size_t c = 1; c < columns; ++c) line += "  " + pad(row[c], widths[c], true);
    if (!row[5].empty()) line += "  " + row[5];
    longest = std::max(longest, line.size());
    lines.push_back(std::move(line));
  }
  // Long counter text could stretch the longest line a great deal, so the rule stops at 120
  // characters.
  std::string rule(std::min<std::size_t>(longest, 120), '-');

  std::string out;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    if (std::find(rulesBefore.begin(), rulesBefore.end(), r) != rulesBefore.end()) {
      out += rule + "\n";
    }
    out += lines[r] + "\n";
  }
  out += rule + "\n";
  out +=
      "Times are ns per iteration: CPU time, or wall time for /real_time and /manual_time "
      "benchmarks. Ratio = time / baseline; speed-up = serial / time. ns_per_* counters are "
      "in ns.\n";
  if (repeated) {
    out +=
        "Times are the mean of the repeated runs; spread is their coefficient of variation "
        "(this / baseline or serial).\n";
  }
  return out;
}

}  // namespace kitab::bench
