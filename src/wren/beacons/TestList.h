#pragma once

#include <map>
#include <string>

namespace algorithm::beacons {

// How often one named check fired.
struct TestEntry {
  std::string name;
  long group = 0;
  int count = 0;
  std::string detail;

  // "<name>, <count> times", then "(<detail>)" when there is a detail.
  std::string toString() const;
};

// Named checks by name, reported in name order with a total after each group.
class TestList {
public:
  // One line per entry; after each run of one group whose counts sum to at least 1 (and after the
  // last run when its sum is positive) a line "<indent>-- total <sum>".
  std::string toString(const std::string &indent) const;

  std::map<std::string, TestEntry> entries;
};

} // namespace algorithm::beacons
