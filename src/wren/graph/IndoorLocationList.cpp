/*
 * Keeps locations in order of arrival, limits them by count and age, and derives a centre, spread
 * and confidence from them. Additions go to the back through appendWithoutStats, which trims from
 * the front. The cached centre, distance, direction and deviation are recomputed by
 * updateListStats, which the bulk additions reach once, at their end. Methods that edit, sort or
 * clear the items don't recompute them. Invalid locations stay in the list and count towards its
 * size, but the centre and the spread skip them.
 */
#include "wren/graph/IndoorLocationList.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "wren/graph/Geometry.h"
#include "wren/graph/IndoorLocationListCollection.h"
#include "wren/helpers/Angles.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/helpers/TimeText.h"

namespace algorithm::graph {

namespace {

// Exact comparison of coordinates and floor id; time, score and confidence play no part. NaN never
// equals itself, so a location with a NaN coordinate matches nothing, not even its own copy.
bool samePlace(const IndoorLocation &a, const IndoorLocation &b) {
  return a.latitude == b.latitude && a.longitude == b.longitude && a.floorId == b.floorId;
}

// Root mean square distance of the valid items from an already computed centre.
double spreadAround(const std::vector<IndoorLocation> &items, const IndoorLocation &center) {
  if (items.empty() || !center.isValid()) {
    return helpers::INVALID_DISTANCE;
  }
  // Two valid items 3 m and 4 m from the centre give the square root of 25 / 2, about 3.54 m.
  double sum = 0;
  std::size_t valid = 0;
  for (const IndoorLocation &item : items) {
    if (item.isValid()) {
      const double d = helpers::computeDistance2D(center, item);
      sum += d * d;
      ++valid;
    }
  }
  // A valid centre implies at least one valid item.
  return std::sqrt(sum / static_cast<double>(valid));
}

// The ratio, or 0 when there is nothing to divide by.
double ratio(std::size_t part, std::size_t whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

std::string fourDigits(double value) { return helpers::formatSignificant(value, 4); }

} // namespace

IndoorLocationList::IndoorLocationList() : IndoorLocationList(0, 0) {}

// A limit of 0 switches that limit off, so a default list keeps everything. firstItemTime is
// initialised from clearedTime, which therefore has to be declared before it in the class; until
// an item arrives, age() counts from construction.
IndoorLocationList::IndoorLocationList(std::uint64_t sizeLimit, double maxAge)
    : sizeLimit(sizeLimit), maxAge(maxAge), clearedTime(helpers::doubletime()), firstItemTime(clearedTime) {}

void IndoorLocationList::appendWithoutStats(const IndoorLocation &location, bool unique) {
  // Copy first: the location may be one of our own items that the unique pass removes.
  IndoorLocation item = location;
  // The limit is fixed at insertion. Under ALT_INDIVIDUAL, dropExpired uses this value, so
  // changing maxAge later doesn't alter the limit of items already held.
  item.ageLimit = maxAge;
  if (unique) {
    // The older entry gives way instead of the new one being refused, so a repeated place moves to
    // the back with its new time stamp.
    std::erase_if(items_, [&item](const IndoorLocation &existing) { return samePlace(existing, item); });
  }
  items_.push_back(std::move(item));
  applyLimitsBySize();
  dropExpired();
  refreshFirstItem();
}

void IndoorLocationList::push_back(const IndoorLocation &location, bool unique) {
  appendWithoutStats(location, unique);
  // The empty reference is invalid, so distance and direction hold no real measurement until
  // updateListStats is given a valid one.
  updateListStats(IndoorLocation(settings::None));
}

void IndoorLocationList::push_back(const IndoorLocationList &other, bool unique) {
  if (&other == this) {
    // Appending to the vector that the loop below walks would invalidate its iterators, so the
    // work is done from a copy.
    const IndoorLocationList copy = other;
    push_back(copy, unique);
    return;
  }
  for (const IndoorLocation &location : other.items_) {
    appendWithoutStats(location, unique);
  }
  applyLimitsBySize();
  // Ends in updateListStats, so the centre and spread are computed once for the batch and not for
  // each item.
  applyLimitsByAge();
}

// Clusters are flattened in their order. When the size limit is reached, items of later clusters
// push out those of earlier ones.
void IndoorLocationList::push_back(const IndoorLocationListCollection &collection, bool unique) {
  for (const IndoorLocationList &cluster : collection) {
    for (const IndoorLocation &location : cluster.items_) {
      appendWithoutStats(location, unique);
    }
  }
  applyLimitsBySize();
  applyLimitsByAge();
}

void IndoorLocationList::push_back(std::size_t count, const IndoorLocation &location, bool unique) {
  // The location may be an item of this list, which the appends can move or remove. With unique
  // set, each pass replaces the copy before it, so a count of 5 leaves one item for ordinary
  // coordinates.
  const IndoorLocation copy = location;
  for (std::size_t i = 0; i < count; ++i) {
    appendWithoutStats(copy, unique);
  }
  applyLimitsBySize();
  applyLimitsByAge();
}

void IndoorLocationList::applyLimitsBySize() {
  // Keeps the most recently added items: with a limit of 3 and 5 items, the first 2 are erased.
  // The size check also keeps the subtraction below from reaching before the start.
  if (sizeLimit != 0 && items_.size() > sizeLimit) {
    items_.erase(items_.begin(), items_.end() - static_cast<std::ptrdiff_t>(sizeLimit));
  }
}

void IndoorLocationList::dropExpired() {
  // Written as a negation so that NaN, like 0 and negative values, means no age limit.
  if (!(maxAge > 0)) {
    return;
  }
  const double now = helpers::doubletime();
  std::size_t drop = 0;
  while (drop < items_.size()) {
    const IndoorLocation &item = items_[drop];
    const double limit = ageLimitType == settings::ALT_INDIVIDUAL ? item.ageLimit : maxAge;
    // The scan stops at the first item still within its limit, so an expired item behind it stays
    // until it reaches the front. With now = 100, a limit of 5 and stamps 92, 94 and 96, the first
    // two are dropped.
    if (now - item.timestamp <= limit) {
      break;
    }
    ++drop;
  }
  if (drop > 0) {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(drop));
    if (items_.empty()) {
      // The items are gone, so is their age.
      firstItemTime = now;
    }
  }
}

// The statistics are refreshed even when nothing has expired, which is why the bulk additions
// finish here.
void IndoorLocationList::applyLimitsByAge() {
  dropExpired();
  updateListStats(IndoorLocation(settings::None));
}

// Trims the list without emptying it, yet restarts the time that secondsSinceClear() measures.
void IndoorLocationList::clearToLimits() {
  applyLimitsBySize();
  applyLimitsByAge();
  clearedTime = helpers::doubletime();
}

void IndoorLocationList::clear() {
  items_.clear();
  clearedTime = helpers::doubletime();
  // With no items left, age() counts from the moment of clearing.
  firstItemTime = clearedTime;
}

double IndoorLocationList::secondsSinceClear() const { return helpers::doubletime() - clearedTime; }

// Measured from the front item's time stamp as last recorded by refreshFirstItem, not looked up in
// the list here.
double IndoorLocationList::age() const { return helpers::doubletime() - firstItemTime; }

IndoorLocation IndoorLocationList::at(std::size_t index) const {
  if (index >= items_.size()) {
    throw std::out_of_range("IndoorLocationList::at: index " + std::to_string(index) + " is beyond the " +
                            std::to_string(items_.size()) + " items");
  }
  return items_[index];
}

IndoorLocation IndoorLocationList::oldest() const {
  return items_.empty() ? IndoorLocation(settings::None) : items_.front();
}

// Takes the unweighted mean of latitude, longitude and factor over the valid items. With no valid
// item the result keeps zero coordinates and is itself invalid, which callers use as the sign that
// there is no centre.
IndoorLocation IndoorLocationList::findCenter(settings::EstimatedLocationProviderType provider) const {
  IndoorLocation result(provider);
  std::size_t valid = 0;
  for (const IndoorLocation &item : items_) {
    if (!item.isValid()) {
      continue;
    }
    if (valid == 0) {
      // The first valid item supplies the fields that aren't averaged, such as heading and radius.
      // The summed fields are zeroed again because this same item is added just below.
      result = item;
      result.latitude = 0;
      result.longitude = 0;
      result.confidenceFactor = 0;
      result.provider = provider;
    }
    result.latitude += item.latitude;
    result.longitude += item.longitude;
    result.confidenceFactor += item.confidenceFactor;
    // Providers are combined bit by bit, so the centre carries the bits of every valid item as
    // well as those of the given provider.
    result.provider = static_cast<settings::EstimatedLocationProviderType>(result.provider | item.provider);
    // The first known floor wins, without a vote: floor ids -1, 7, 8 and 8 give 7. The level is
    // taken from the same item so that the two belong together.
    if (result.floorId == -1) {
      result.floorId = item.floorId;
      result.floorLevel = item.floorLevel;
    }
    ++valid;
  }
  if (valid > 0) {
    result.latitude /= static_cast<double>(valid);
    result.longitude /= static_cast<double>(valid);
    result.confidenceFactor /= static_cast<float>(valid);
    // The centre counts as made now, however old its items are.
    result.timestamp = helpers::doubletime();
  } else if (!items_.empty()) {
    result.clear(provider);
  }
  result.description = std::to_string(valid) + "/" + std::to_string(items_.size()) + " good";
  return result;
}

double IndoorLocationList::computeStandardDeviation() const {
  if (items_.empty()) {
    return helpers::INVALID_DISTANCE;
  }
  // Works on a fresh centre and leaves the cached center and stdDev untouched.
  return spreadAround(items_, findCenter(settings::None));
}

void IndoorLocationList::refreshFirstItem() {
  if (!items_.empty()) {
    firstItemTime = items_.front().timestamp;
    // The heading is taken only while the list holds a single item, so it stays that of the item
    // that began the list even after that item is trimmed. The time, in contrast, follows the
    // current front. An empty list changes neither.
    if (items_.size() == 1) {
      firstItemHeading = items_.front().heading;
    }
  }
}

void IndoorLocationList::updateListStats(const IndoorLocation &reference) {
  refreshFirstItem();
  // Must come before the lines below, which all measure against the new centre.
  center = findCenter(settings::None);
  distance = helpers::computeDistance2D(reference, center);
  direction = helpers::directionBetweenTwoPoints(reference, center);
  stdDev = spreadAround(items_, center);
}

// Rates the list from its age, size, share of the total, uniqueness, spread and nearness to the
// reference, then stores and returns the result. It also writes each score to the diagnostics,
// where the heading score and the origin confidence appear although they don't enter the sum.
float IndoorLocationList::computeConfidenceFactor(const IndoorLocation &reference, std::size_t total) {
  using helpers::EVAL_FALLING;
  using helpers::EVAL_RISING;

  const IndoorLocation centre = findCenter(settings::None);
  const double originConfidence = centre.confidenceFactor;
  const double listAge = age();
  // Without a valid reference both values stay 0, the starting point of their falling ranges.
  double toReference = 0;
  double headingOffset = 0;
  if (reference.isValid()) {
    toReference = helpers::computeDistance2D(reference, centre);
    headingOffset = helpers::angleOffset(firstItemHeading, reference.heading);
  }
  const std::size_t count = items_.size();
  const double spread = spreadAround(items_, centre);
  const double uniqueRatio = ratio(countUniqueMembers(), count);
  // total is the number of points this list is a share of; ratio() turns a total of 0 into 0
  // instead of dividing by it.
  const double fraction = ratio(count, total);

  // The last two arguments bound the range in which a measure changes its score: 20 items score
  // the same as 10, and 1 item the same as 2.
  const double ageScore = helpers::clampAndScale(listAge, EVAL_RISING, 0, 3);
  const double sizeScore = helpers::clampAndScale(static_cast<double>(count), EVAL_RISING, 2, 10);
  const double fractionScore = helpers::clampAndScale(fraction, EVAL_RISING, 0.1, 0.7);
  const double spreadScore = helpers::clampAndScale(spread, EVAL_FALLING, 0, 0.65);
  const double distanceScore = helpers::clampAndScale(toReference, EVAL_FALLING, 0, 16);
  const double uniqueScore = helpers::clampAndScale(uniqueRatio, EVAL_RISING, 0, 1);
  // An offset computed from the unknown marker means nothing, so a missing heading on either side
  // gets the full score.
  const bool headingUnknown =
      firstItemHeading == helpers::ANGLE_UNKNOWN || reference.heading == helpers::ANGLE_UNKNOWN;
  const double headingScore =
      headingUnknown ? 1.0 : helpers::clampAndScale(headingOffset, EVAL_FALLING, 0, 70);

  // The weights add up to 5, so scores between 0 and 1 give a factor between 0 and 1. Age 1,
  // distance 0.5, size 0.5, fraction 1, unique 1 and spread 0.5 sum to 4 and give 0.8.
  confidenceFactor = static_cast<float>(
      (ageScore + 0.5 * distanceScore + 0.5 * sizeScore + fractionScore + uniqueScore + spreadScore) / 5);

  // Each reason is followed by the mark of its score.
  const auto reason = [](const std::string &text, double score) {
    helpers::diagnosticWrite(text + "(" + fourDigits(score) + ")");
    helpers::logConfidenceChar(static_cast<float>(score));
  };
  reason("cF:originConfidence=" + fourDigits(originConfidence), originConfidence);
  reason("headingOffset=" + fourDigits(headingOffset), headingScore);
  reason(", distance=" + fourDigits(toReference), distanceScore);
  reason(", age=" + helpers::toString_TimeSpanMilli(listAge), ageScore);
  reason(", mySize=" + fourDigits(static_cast<double>(count)), sizeScore);
  reason(", fractionOfPoints=" + fourDigits(fraction), fractionScore);
  reason(", unique=" + fourDigits(uniqueRatio), uniqueScore);
  reason(", stdDev=" + fourDigits(spread), spreadScore);
  helpers::diagnosticWrite(" => confidenceFactor=" + fourDigits(confidenceFactor));
  helpers::logConfidenceChar(confidenceFactor);
  helpers::diagnosticWrite("\n");
  return confidenceFactor;
}

// Finds the largest single step between successive items, not the extent of the whole list: valid
// points at 0, 3 and 5 m along a line give 3.
double IndoorLocationList::getTopChange() const {
  if (items_.size() < 2) {
    return 0;
  }
  double top = 0;
  const IndoorLocation *remembered = &items_.front();
  for (std::size_t i = 1; i < items_.size(); ++i) {
    const IndoorLocation &item = items_[i];
    if (item.isValid()) {
      top = std::max(top, helpers::computeDistance2D(*remembered, item));
      // Moves on only at valid items, so a step across invalid ones is measured from the last
      // remembered place.
      remembered = &item;
    }
  }
  return top;
}

std::size_t IndoorLocationList::countUniqueMembers() const {
  // Lists hold tens of items: comparing each with the ones before it beats sorting a copy.
  std::size_t unique = 0;
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    const IndoorLocation &item = *it;
    // Only the first item of each group of equal places is counted, so the places A, B, A give 2.
    if (std::none_of(items_.begin(), it,
                     [&item](const IndoorLocation &earlier) { return samePlace(earlier, item); })) {
      ++unique;
    }
  }
  return unique;
}

bool IndoorLocationList::contains(const IndoorLocation &location) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&location](const IndoorLocation &item) { return samePlace(item, location); });
}

void IndoorLocationList::updateFloorId(std::int64_t floorId) {
  for (IndoorLocation &item : items_) {
    // Items that differed only in floor become the same place for contains() and
    // countUniqueMembers().
    item.floorId = floorId;
  }
}

void IndoorLocationList::refreshLocations() {
  if (items_.empty()) {
    return;
  }
  // Moves the last item's time stamp to now and shifts the others equally, so their spacing
  // survives. At time 100, stamps 90, 94 and 95 become 95, 99 and 100.
  const double shift = helpers::doubletime() - items_.back().timestamp;
  for (IndoorLocation &item : items_) {
    item.timestamp += shift;
  }
}

void IndoorLocationList::sortByScoreAscending() {
  // The stable sort keeps items of equal score in their previous order. The lowest score ends up
  // at the front, where applyLimitsBySize removes first and where oldest() looks.
  std::stable_sort(items_.begin(), items_.end(), IndoorLocation::compareByScoreAscending);
}

void IndoorLocationList::log(const IndoorLocation &reference) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    helpers::diagnosticLine("location[" + std::to_string(i) + "]" + items_[i].toString(reference));
  }
}

} // namespace algorithm::graph
