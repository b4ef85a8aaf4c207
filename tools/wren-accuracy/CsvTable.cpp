/*
 * Reads comma-separated text into rows of strings and converts fields to numbers only when asked.
 * The first line that is not empty becomes the header, which fixes the field count for the rows
 * after it. Each row keeps the number of its source line, so a bad number found later can still be
 * reported by place.
 */
#include "wren-accuracy/CsvTable.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace accuracy {
namespace {

// Returns at least one field, and keeps empty ones: "a,,b" gives three fields and "a," gives two.
std::vector<std::string> splitFields(std::string_view line) {
  std::vector<std::string> fields;
  while (true) {
    const std::size_t comma = line.find(',');
    fields.emplace_back(line.substr(0, comma));
    if (comma == std::string_view::npos) {
      return fields;
    }
    line.remove_prefix(comma + 1);
  }
}

} // namespace

CsvTable CsvTable::read(std::istream &in, const std::string &source) {
  CsvTable table;
  table.source_ = source;
  std::string line;
  std::size_t lineNumber = 0;
  while (std::getline(in, line)) {
    // Counts empty lines too, so that messages match the line numbers an editor shows.
    ++lineNumber;
    // getline removes only the newline, so a file with CRLF line ends would otherwise keep a
    // carriage return in its last field.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty()) {
      continue;
    }
    std::vector<std::string> fields = splitFields(line);
    if (table.header_.empty()) {
      table.header_ = std::move(fields);
      continue;
    }
    if (fields.size() != table.header_.size()) {
      throw std::runtime_error(source + ":" + std::to_string(lineNumber) + ": " +
                               std::to_string(fields.size()) + " fields where the header has " +
                               std::to_string(table.header_.size()));
    }
    // Rows and line numbers grow together, as where() uses one index for both.
    table.rows_.push_back(std::move(fields));
    table.lineNumbers_.push_back(lineNumber);
  }
  if (table.header_.empty()) {
    throw std::runtime_error(source + ": no header line");
  }
  return table;
}

CsvTable CsvTable::readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error(path + ": cannot be opened");
  }
  return read(in, path);
}

std::size_t CsvTable::column(std::string_view name) const {
  // If a name occurs twice in the header, the first position wins.
  for (std::size_t i = 0; i < header_.size(); ++i) {
    if (header_[i] == name) {
      return i;
    }
  }
  throw std::runtime_error(source_ + ": no column \"" + std::string(name) + "\" in the header");
}

// The indexes are not checked: row must be below rowCount() and column should come from column().
double CsvTable::number(std::size_t row, std::size_t column) const {
  const std::string &text = rows_[row][column];
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    throw std::runtime_error(where(row) + ": \"" + text + "\" is not a number (column \"" + header_[column] +
                             "\")");
  }
  return value;
}

std::string CsvTable::where(std::size_t row) const {
  return source_ + ":" + std::to_string(lineNumbers_[row]);
}

} // namespace accuracy
