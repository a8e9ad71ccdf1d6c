#include "preview/trace_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "standin_host/native_path.h"

namespace preview {

namespace {

std::vector<std::string> FieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, ',')) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.push_back("");
  for (std::string& f : fields) {
    f.erase(0, f.find_first_not_of(" \t\r"));
    f.erase(f.find_last_not_of(" \t\r") + 1);
  }
  return fields;
}

}  // namespace

std::optional<std::string> ReadTrace(const std::string& path, std::vector<TraceRow>* rows) {
  std::ifstream file(standin::NativePath(path));
  if (!file) return path + ": no such file";
  std::string line;
  int number = 0;
  std::vector<std::string> header;
  while (std::getline(file, line)) {
    ++number;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::vector<std::string> fields = FieldsOf(line);
    if (header.empty()) {
      header = fields;
      if (header[0] != "time") return where + "the first column must be 'time', not '" + header[0] + "'";
      for (size_t i = 1; i < header.size(); ++i) {
        std::vector<TokenValue> probe;
        std::string error;
        if (!ToTokens(header[i], "0", &probe, &error) && error.rfind("unknown", 0) == 0)
          return where + error;
      }
      continue;
    }
    if (fields.size() != header.size())
      return where + "expected " + std::to_string(header.size()) + " fields, got " +
             std::to_string(fields.size());
    TraceRow row;
    if (!ParseNumber(fields[0], &row.time) || !std::isfinite(row.time))
      return where + "time '" + fields[0] + "' is not a number";
    // Rows in time order: two at one time make a step.
    if (!rows->empty() && row.time < rows->back().time)
      return where + "time " + fields[0] + " is before the row above";
    char time[32];
    std::snprintf(time, sizeof time, "t %g s", row.time);
    row.caption = time;
    for (size_t i = 1; i < header.size(); ++i) {
      std::string error;
      if (!ToTokens(header[i], fields[i], &row.set, &error)) return where + error;
      row.caption += "  " + header[i] + " " + fields[i];
    }
    rows->push_back(row);
  }
  if (header.empty()) return path + ": empty, no header row";
  if (rows->empty()) return path + ": no rows after the header";
  return std::nullopt;
}

std::vector<TokenValue> TraceAt(const std::vector<TraceRow>& rows, double time) {
  if (rows.empty()) return {};
  // The first row later than `time`; the one before it is where we are.
  auto later = std::upper_bound(rows.begin(), rows.end(), time,
                                [](double t, const TraceRow& row) { return t < row.time; });
  if (later == rows.begin()) return rows.front().set;
  if (later == rows.end()) return rows.back().set;
  const TraceRow& a = *(later - 1);
  const TraceRow& b = *later;
  const double k = b.time > a.time ? (time - a.time) / (b.time - a.time) : 0.0;
  std::vector<TokenValue> values = a.set;
  for (size_t i = 0; i < values.size() && i < b.set.size(); ++i)
    if (values[i].first != kUnitSystemToken)
      values[i].second += (b.set[i].second - values[i].second) * k;
  return values;
}

}  // namespace preview
