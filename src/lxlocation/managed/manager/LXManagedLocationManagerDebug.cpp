// The debug side of a managed location manager: the venue-list creation road and the settings report.

#include <algorithm>

#include "lxlocation/core/LXAPIManager.h"
#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/managed/manager/LXManagedServiceURLs.h"
#include "lxlocation/managed/manager/ProviderFloorMapping.h"
#include "lxlocation/public/LXLocationConstants.h"

namespace lxlocation {
namespace {

// Creates managers from the fetched venue list and renders a manager's configuration as text.
// createWithVenueGUID checks its argument, fetches the list, validates it, and then either hands
// out several unloaded managers or loads the bundle of a single one first. Its results reach the
// completion through a post to the main loop. settingsInformation joins the provider report, which
// has its own heading, with two algorithm sections wrapped by the title helper.
std::string sectionWithTitle(const std::string &title, const std::string &contents) {
  return title + "\n" + contents + "\n";
}

// A string value is written as it is, without JSON quotes; other values go through readableDump.
std::string descriptionForKey(const std::string &key, const Value &value) {
  return key + ": " + (value.is_string() ? value.get<std::string>() : readableDump(value)) + "\n";
}

// An empty optional becomes a null Value, so an unset setting still gets its line in the report
// instead of vanishing from it.
template <typename T> Value valueOf(const std::optional<T> &value) { return value ? Value(*value) : Value(); }

// Code 406 marks an answer that arrived but cannot be used; a missing GUID is reported as 405, and
// a failed request keeps its own error.
LXError venueListError(const std::string &text) {
  return LXError::withDescription(kLXErrorDomain, 406, text);
}

} // namespace

void LXManagedLocationManager::createWithVenueGUID(const std::optional<std::string> &venueGUID,
                                                   VenueCreationCompletion completion) {
  // Fetched once and captured, so the later callbacks post to the loop of the platform that was
  // current at the call.
  const auto platform = LXManagedServices::current().platform;
  // Posts even when the outcome is known at once, so the caller never gets its completion from
  // inside its own call. An empty completion is allowed and nothing is posted for it.
  const auto finish = [platform, completion](std::vector<std::shared_ptr<LXManagedLocationManager>> managers,
                                             std::optional<LXError> error) {
    if (completion) {
      platform->mainLoop->post(
          [completion, managers = std::move(managers), error] { completion(managers, error); });
    }
  };
  // No GUID and an empty GUID are treated alike, and no request goes out for either.
  if (!venueGUID || venueGUID->empty()) {
    finish({}, LXError::withDescription(kLXErrorDomain, 405, "The passed parameter is invalid."));
    return;
  }
  LXAPIManager::sharedInstance().get(
      LXManagedServiceURLs::venueListURL(), std::nullopt,
      [platform, completion, finish](const std::optional<Value> &answer,
                                     const std::optional<LXError> &error) {
        if (error) {
          finish({}, error);
          return;
        }
        if (!answer || !answer->is_object()) {
          finish({}, venueListError("The fetch venue is invalid."));
          return;
        }
        const Value *buildings = valueForKeyPath(*answer, "buildings");
        // A missing key, a value that is not an array and an empty array share one message. After
        // this check, at(0) has an element to return.
        if (buildings == nullptr || !buildings->is_array() || buildings->empty()) {
          finish({}, venueListError("No building found for the venue"));
          return;
        }
        const auto isBuilding = [](const Value &building) { return building.is_object(); };
        // One entry that is not an object rejects the whole list. This has to come before the code
        // below, because value() may only be called on an object.
        if (!std::all_of(buildings->begin(), buildings->end(), isBuilding)) {
          finish({}, venueListError("The fetch venue is invalid."));
          return;
        }
        // With two or more buildings nothing is loaded here: the managers come back in list order,
        // without a venue, and no bundle fault can be reported through this completion.
        if (buildings->size() > 1) {
          std::vector<std::shared_ptr<LXManagedLocationManager>> managers;
          for (const auto &building : *buildings) {
            // An entry without an id passes a null Value to integerValue rather than throwing.
            managers.push_back(initWithBuildingId(integerValue(building.value("id", Value()))));
          }
          finish(std::move(managers), std::nullopt);
          return;
        }
        auto manager = initWithBuildingId(integerValue(buildings->at(0).value("id", Value())));
        // The callback holds the manager, which keeps it alive until the load has answered and the
        // posted step has run.
        manager->loadBundleWithCompletion(
            std::nullopt, [manager, platform, completion](std::shared_ptr<LoadedBundle> loaded) {
              // The bundle is adopted in the posted step, on the main loop, and not in the load's
              // callback. That happens even when there is no completion to tell.
              platform->mainLoop->post([manager, completion, loaded] {
                const auto error = manager->adoptLoadedBundle(*loaded);
                if (completion) {
                  // The completion gets either an empty list with the error or a list of one with
                  // no error, never both a manager and an error.
                  completion(error ? std::vector<std::shared_ptr<LXManagedLocationManager>>{}
                                   : std::vector{manager},
                             error);
                }
              });
            });
      });
}

std::string LXManagedLocationManager::providerConfigurationSettings() const {
  std::string text = "---INTERNAL PROVIDER SPECIFIC---\n\n";
  // Before a venue is adopted the report consists of the heading alone.
  if (!venue_) {
    return text;
  }
  const Venue &venue = *venue_;
  // The type picks the key prefix: 0 gives lines such as "configWaypost_confidenceFactor", 1 gives
  // "configMist_confidenceFactor", and 2 or more gives no lines even when the section is active.
  if (venue.configVBLE_active && venue.configVBLE_type <= 1) {
    const std::string name = venue.configVBLE_type == 0 ? "Waypost" : "Mist";
    text +=
        descriptionForKey("config" + name + "_confidenceFactor", valueOf(venue.configVBLE_confidenceFactor));
    text += descriptionForKey("config" + name + "_floorIDMapping",
                              providerFloorMapping(venue.configVBLE_floorIDMapping));
    text += descriptionForKey("config" + name + "_floorReferencesAndMapping",
                              venue.configVBLE_floorReferencesAndMapping);
  }
  // As for the other providers, an inactive section leaves no trace, so a missing key means "not
  // active" and a null value means "active but not set".
  if (venue.configSenion_active) {
    text += descriptionForKey("configSenion_confidenceFactor", valueOf(venue.configSenion_confidenceFactor));
    text += descriptionForKey("configSenion_acceptanceRadius", valueOf(venue.configSenion_acceptanceRadius));
    text += descriptionForKey("configSenion_floorIDMapping",
                              providerFloorMapping(venue.configSenion_floorIDMapping));
  }
  if (venue.configCMX_active) {
    text += descriptionForKey("configCMX_confidenceFactor", valueOf(venue.configCMX_confidenceFactor));
    text +=
        descriptionForKey("configCMX_floorIDMapping", providerFloorMapping(venue.configCMX_floorIDMapping));
    text +=
        descriptionForKey("configCMX_maximumLingeringTime", valueOf(venue.configCMX_maximumLingeringTime));
    text +=
        descriptionForKey("configCMX_minimalStationaryTime", valueOf(venue.configCMX_minimalStationaryTime));
  }
  if (venue.configGPS_active) {
    text += descriptionForKey("configGPS_confidenceFactor", valueOf(venue.configGPS_confidenceFactor));
    text += descriptionForKey("configGPS_acceptanceRadius", valueOf(venue.configGPS_acceptanceRadius));
    text += descriptionForKey("configGPS_defaultFloorId", valueOf(venue.configGPS_defaultFloorId));
  }
  return text;
}

std::string LXManagedLocationManager::settingsInformation() const {
  // The provider text already ends in a line break, so the next title starts on a line of its own.
  return providerConfigurationSettings() +
         sectionWithTitle("---ALGORITHM INIT SETTINGS---", algorithmInitSettings()) +
         sectionWithTitle("---ALGORITHM DYNAMIC SETTINGS---", algorithmDynamicSettings());
}

} // namespace lxlocation
