/*
 * Builds a mock configuration from a dictionary, or returns null when there is no step to play.
 * Bad optional entries fall back to defaults and bad steps are left out, so only a missing,
 * wrongly typed or fruitless list of locations refuses the whole.
 */
#include "lxlocation/providers/mock/LXMockLocationManagerConfiguration.h"

#include "lxlocation/public/LXLocationConstants.h"

namespace lxlocation {
namespace {

// An absent key and a value that gives no string both end as empty text.
std::string textOf(const Value &dictionary, const char *key) {
  const auto it = dictionary.find(key);
  return it == dictionary.end() ? std::string() : stringValue(*it).value_or(std::string());
}

} // namespace

std::shared_ptr<LXMockLocationManagerConfiguration>
LXMockLocationManagerConfiguration::unpack(const Value &dictionary) {
  if (!dictionary.is_object()) {
    return nullptr;
  }
  // Filled in step by step, but dropped at each null return below, so callers never see it half
  // read.
  auto configuration = std::make_shared<LXMockLocationManagerConfiguration>();
  configuration->name_ = textOf(dictionary, "name");
  configuration->configurationDescription_ = textOf(dictionary, "description");
  const auto interval = dictionary.find(kLXLocationKeyUpdateInterval);
  // An interval of 0 or -1 leaves the default of 2.0 in place.
  if (interval != dictionary.end() && doubleValue(*interval) > 0.0) {
    configuration->defaultUpdateInterval_ = doubleValue(*interval);
  }
  const auto locations = dictionary.find(kLXLocationKeyLocations);
  if (locations == dictionary.end() || !locations->is_array()) {
    return nullptr;
  }
  for (const auto &element : *locations) {
    if (auto step = LXMockLocationStep::unpack(element)) {
      configuration->locations_.push_back(std::move(step));
    }
  }
  // With no step to play there is nothing to repeat either.
  if (configuration->locations_.empty()) {
    return nullptr;
  }
  const auto repeats = dictionary.find(kLXLocationKeyRepeats);
  configuration->repeats_ = repeats != dictionary.end() && boolValue(*repeats);
  return configuration;
}

} // namespace lxlocation
