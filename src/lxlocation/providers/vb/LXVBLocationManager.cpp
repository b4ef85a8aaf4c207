/*
 * Keeps four independent properties behind one mutex, which each accessor holds for a single read
 * or write. Getters return copies, so a value already fetched does not change when another thread
 * sets the property. The organization's ID and secret are set under separate locks, so a reader
 * between the two calls can see a new ID with the old secret.
 */
#include "lxlocation/providers/vb/LXVBLocationManager.h"

#include <utility>

namespace lxlocation {

std::string LXVBLocationManager::sdkToken() const {
  std::lock_guard lock(mutex_);
  return sdkToken_;
}

void LXVBLocationManager::setSdkToken(std::string sdkToken) {
  std::lock_guard lock(mutex_);
  sdkToken_ = std::move(sdkToken);
}

std::optional<LXVBBuilding> LXVBLocationManager::building() const {
  std::lock_guard lock(mutex_);
  return building_;
}

void LXVBLocationManager::setBuilding(std::optional<LXVBBuilding> building) {
  std::lock_guard lock(mutex_);
  building_ = std::move(building);
}

std::string LXVBLocationManager::organizationID() const {
  std::lock_guard lock(mutex_);
  return organizationID_;
}

void LXVBLocationManager::setOrganizationID(std::string organizationID) {
  std::lock_guard lock(mutex_);
  organizationID_ = std::move(organizationID);
}

std::string LXVBLocationManager::organizationSecret() const {
  std::lock_guard lock(mutex_);
  return organizationSecret_;
}

void LXVBLocationManager::setOrganizationSecret(std::string organizationSecret) {
  std::lock_guard lock(mutex_);
  organizationSecret_ = std::move(organizationSecret);
}

} // namespace lxlocation
