#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "lxlocation/providers/LXProviderLocationManager.h"
#include "lxlocation/providers/vb/LXVBBuilding.h"

namespace lxlocation {

// A virtual-beacon location manager (Mist, Way Post). The working one comes from an outside
// implementation through its factory (LXVBLocationManagerFactory); in the library itself the class does
// nothing: no service, and starting and stopping deliver nothing. An implementation subclasses it, sets
// its token and reports with the protected operations of LXProviderLocationManager, which reach the
// delegate on the main queue.
class LXVBLocationManager : public LXProviderLocationManager {
public:
  bool locationServicesAvailable() const override { return false; }
  void startUpdatingLocation() override {}
  void stopUpdatingLocation() override {}

  // The SDK token the provider was made for; never logged.
  std::string sdkToken() const;

  // For the implementation's own use; the library neither sets nor reads them.
  std::optional<LXVBBuilding> building() const;
  void setBuilding(std::optional<LXVBBuilding> building);
  std::string organizationID() const;
  void setOrganizationID(std::string organizationID);
  std::string organizationSecret() const;
  void setOrganizationSecret(std::string organizationSecret);

protected:
  void setSdkToken(std::string sdkToken);

private:
  mutable std::mutex mutex_; // guards the fields below
  std::string sdkToken_;
  std::optional<LXVBBuilding> building_;
  std::string organizationID_;
  std::string organizationSecret_;
};

// The Mist and Way Post class names: nothing of their own in the library.
class LXMistLocationManager : public LXVBLocationManager {
public:
  static constexpr char kClassName[] = "LXMistLocationManager";
};

class LXWaypostLocationManager : public LXVBLocationManager {
public:
  static constexpr char kClassName[] = "LXWaypostLocationManager";
};

} // namespace lxlocation
