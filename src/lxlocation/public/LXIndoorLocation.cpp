/*
 * Keeps one location's coordinate, accuracy, floor and time in a single struct behind a mutex.
 * Getters, copies and the description all go through snapshot(), which copies the whole struct
 * under the lock; setters lock and replace one member. The constructors end in the four-argument
 * one, so the coordinate check there covers them all.
 */
#include "lxlocation/public/LXIndoorLocation.h"

#include <cstdio>

#include "lxlocation/foundation/Floor.h"
#include "lxlocation/foundation/LXException.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "wren/helpers/NumberFormat.h"

namespace lxlocation {
namespace {

const CLLocationCoordinate2D &checked(const CLLocationCoordinate2D &coordinate) {
  // Returning the argument itself lets the check sit inside the initializer list, so a bad
  // coordinate throws before any object exists.
  if (!CLLocationCoordinate2DIsValid(coordinate)) {
    throw LXException(kLXLocationException,
                      "The latitude and/or longitude is invalid! Please specify valid values.");
  }
  return coordinate;
}

} // namespace

LXIndoorLocation::LXIndoorLocation(const CLLocationCoordinate2D &coordinate, std::int64_t floorID,
                                   double horizontalAccuracy, Date timestamp)
    : values_{checked(coordinate), horizontalAccuracy, floorID, timestamp} {}

LXIndoorLocation::LXIndoorLocation(const CLLocationCoordinate2D &coordinate, std::int64_t floorID,
                                   Date timestamp)
    : LXIndoorLocation(coordinate, floorID, -1.0, timestamp) {}

LXIndoorLocation::LXIndoorLocation(double latitude, double longitude, Date timestamp)
    : LXIndoorLocation(CLLocationCoordinate2DMake(latitude, longitude), kNoFloor, -1.0, timestamp) {}

// Locks only the source: no other thread can know the new object yet. The mutex is not copied, so
// each location has its own.
LXIndoorLocation::LXIndoorLocation(const LXIndoorLocation &other) : values_(other.snapshot()) {}

LXIndoorLocation &LXIndoorLocation::operator=(const LXIndoorLocation &other) {
  // The source lock is released before this object's lock is taken. Holding both could deadlock
  // when two threads run a = b and b = a, and self-assignment would lock the same mutex twice.
  const Values values = other.snapshot();
  const std::lock_guard lock(mutex_);
  values_ = values;
  return *this;
}

LXIndoorLocation::Values LXIndoorLocation::snapshot() const {
  const std::lock_guard lock(mutex_);
  // The return value is copied before the guard unlocks, so it cannot mix old and new members.
  return values_;
}

CLLocationCoordinate2D LXIndoorLocation::coordinate() const { return snapshot().coordinate; }

void LXIndoorLocation::setCoordinate(const CLLocationCoordinate2D &coordinate) {
  const std::lock_guard lock(mutex_);
  values_.coordinate = coordinate;
}

double LXIndoorLocation::horizontalAccuracy() const { return snapshot().horizontalAccuracy; }

void LXIndoorLocation::setHorizontalAccuracy(double horizontalAccuracy) {
  const std::lock_guard lock(mutex_);
  values_.horizontalAccuracy = horizontalAccuracy;
}

std::int64_t LXIndoorLocation::floorID() const { return snapshot().floorID; }

void LXIndoorLocation::setFloorID(std::int64_t floorID) {
  const std::lock_guard lock(mutex_);
  values_.floorID = floorID;
}

Date LXIndoorLocation::timestamp() const { return snapshot().timestamp; }

void LXIndoorLocation::setTimestamp(Date timestamp) {
  const std::lock_guard lock(mutex_);
  values_.timestamp = timestamp;
}

std::string LXIndoorLocation::description() const {
  // One snapshot feeds the whole text; calling the getters one by one could mix values from before
  // and after a concurrent update.
  const Values values = snapshot();
  // The fixed text takes 20 characters, and a 64-bit address in "0x" form at most 18 more, so 64
  // bytes leave room for the terminator.
  char object[64];
  std::snprintf(object, sizeof object, "<LXIndoorLocation: %p>", static_cast<const void *>(this));
  using algorithm::helpers::formatFixed;
  return std::string(object) + " Latitude: " + formatFixed(values.coordinate.latitude) +
         ", Longitude: " + formatFixed(values.coordinate.longitude) +
         ", Accuracy: " + formatFixed(values.horizontalAccuracy) +
         ", Floor ID: " + std::to_string(values.floorID);
}

} // namespace lxlocation
