// The answers of the SDK's HTTP operations, each given the same body with status 200: the API's JSON
// decoding, the bundle key and the bundle it unlocks, the venue list, the CMX location and the ZEPH
// registration. Every operation ends with exactly one answer to its caller, whatever the body.
#include <memory>

#include "FuzzInput.h"
#include "SdkFuzz.h"
#include "lxlocation/core/LXAPIManager.h"
#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/providers/cmx/LXFetchMSELocationOperation.h"
#include "lxlocation/providers/cmx/LXZEPHRegistrationOperation.h"

namespace {

using namespace lxlocation;

using wrenfuzz::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  sdkfuzz::AnsweringPlatform answering(wrenfuzz::text(data, size));
  int api = 0;
  int bundle = 0;
  int venueList = 0;
  int location = 0;
  int registration = 0;

  LXAPIManager::sharedInstance().get(
      "https://fuzz.invalid/api", std::nullopt,
      [&](const std::optional<Value> &answer, const std::optional<LXError> &error) {
        require(answer.has_value() != error.has_value());
        ++api;
      });
  // The key answer, then the bundle fetched with it, then its validation.
  LXManagedLocationManager::createWithBundleURL(
      "https://fuzz.invalid/bundle.bndl",
      [&](std::shared_ptr<LXManagedLocationManager> manager, std::optional<LXError> error) {
        require((manager != nullptr) != error.has_value());
        ++bundle;
      });
  // More than one building gives one manager each, without a load; one is loaded as above.
  LXManagedLocationManager::createWithVenueGUID(
      "venue", [&](const std::vector<std::shared_ptr<LXManagedLocationManager>> &, std::optional<LXError>) {
        ++venueList;
      });
  const auto fetch = std::make_shared<LXFetchMSELocationOperation>("hashed", "venue");
  fetch->setFetchLocationCompletionBlock([&](std::int64_t, const std::optional<Date> &,
                                             const std::optional<LXError> &, double, double,
                                             double) { ++location; });
  LXAPIOperation::addToQueue(fetch, *answering.platform.platform->background);
  const auto zeph = std::make_shared<LXZEPHRegistrationOperation>("00:11:22:33:44:55", "venue");
  zeph->setRegistrationCompletionBlock(
      [&](const std::optional<std::string> &hashed, const std::optional<LXError> &error) {
        require(!(hashed && error));
        ++registration;
      });
  LXAPIOperation::addToQueue(zeph, *answering.platform.platform->background);

  answering.settle();
  require(api == 1 && bundle == 1 && venueList == 1 && location == 1 && registration == 1);
  return 0;
}
