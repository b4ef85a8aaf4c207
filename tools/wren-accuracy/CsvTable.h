#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace accuracy {

// A comma-separated table with a header line: plain fields, no quoting, as the replay and the
// simulator write them. Errors throw std::runtime_error naming the source and the line.
class CsvTable {
public:
  // Reads the whole stream; `source` names it in messages. Empty lines are skipped; a row whose field
  // count differs from the header's is an error.
  static CsvTable read(std::istream &in, const std::string &source);
  static CsvTable readFile(const std::string &path);

  // The position of the named column; throws when the header lacks it.
  std::size_t column(std::string_view name) const;

  std::size_t rowCount() const { return rows_.size(); }
  const std::string &field(std::size_t row, std::size_t column) const { return rows_[row][column]; }

  // The field as a number; throws naming the line when it is not one. An empty field is not a number.
  double number(std::size_t row, std::size_t column) const;
  bool isEmpty(std::size_t row, std::size_t column) const { return rows_[row][column].empty(); }

  // "source:line: message", for errors about a row.
  std::string where(std::size_t row) const;

private:
  std::string source_;
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::size_t> lineNumbers_;
};

} // namespace accuracy
