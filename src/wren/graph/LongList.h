#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace algorithm::graph {

// Node identifiers of a route to highlight, keeping at most `limit` of the latest (0: no limit).
class LongList {
public:
  explicit LongList(std::size_t limit = 0) : limit(limit) {}

  // Drops the oldest values first when the list is full.
  void push_back(std::int64_t value);

  std::size_t size() const { return values.size(); }
  bool empty() const { return values.empty(); }
  std::int64_t operator[](std::size_t position) const { return values[position]; }
  std::deque<std::int64_t>::const_iterator begin() const { return values.begin(); }
  std::deque<std::int64_t>::const_iterator end() const { return values.end(); }

private:
  std::deque<std::int64_t> values;
  std::size_t limit;
};

} // namespace algorithm::graph
