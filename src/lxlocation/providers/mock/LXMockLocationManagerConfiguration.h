#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/providers/mock/LXMockLocationStep.h"

namespace lxlocation {

// What a mock location manager plays: its steps in order, the default pause, and whether it starts
// again after the last step. Immutable once unpacked.
class LXMockLocationManagerConfiguration {
public:
  static constexpr double kDefaultUpdateInterval = 2.0;

  // A configuration from its dictionary: "locations" must be a non-empty array holding at least one
  // usable step (elements that are not are skipped), else nothing. "updateInterval" counts when above
  // 0, else 2.0; "repeats" is read as a boolean (absent: no).
  static std::shared_ptr<LXMockLocationManagerConfiguration> unpack(const Value &dictionary);

  bool repeats() const { return repeats_; }
  const std::string &name() const { return name_; }
  const std::string &configurationDescription() const { return configurationDescription_; }
  const std::vector<std::shared_ptr<LXMockLocationStep>> &locations() const { return locations_; }
  double defaultUpdateInterval() const { return defaultUpdateInterval_; }

private:
  bool repeats_ = false;
  std::string name_;
  std::string configurationDescription_;
  std::vector<std::shared_ptr<LXMockLocationStep>> locations_;
  double defaultUpdateInterval_ = kDefaultUpdateInterval;
};

} // namespace lxlocation
