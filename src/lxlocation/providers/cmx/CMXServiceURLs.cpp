/*
 * Resolves the two service addresses the CMX requests use. A getter returns the override a caller
 * has set or, without one, the built-in format with the environment filled in. Getters and setters
 * share one mutex-guarded record, so an address may change while other threads are building
 * operations.
 */
#include "lxlocation/providers/cmx/CMXServiceURLs.h"

#include <mutex>
#include <utility>

#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/public/LXLocationService.h"

namespace lxlocation {
namespace {

struct ServiceURLs {
  std::mutex mutex; // guards both fields
  std::optional<std::string> zephClient;
  std::optional<std::string> locationAPI;
};

ServiceURLs &serviceURLs() {
  static ServiceURLs urls;
  return urls;
}

// Replaces the first "%@" only, with the text server() gives; a format without one comes back
// unchanged.
std::string withEnvironmentSuffix(std::string format) {
  const auto at = format.find("%@");
  if (at != std::string::npos) {
    format.replace(at, 2, LXLocationService::server());
  }
  return format;
}

} // namespace

std::string CMXServiceURLs::zephClientURL() {
  std::lock_guard lock(serviceURLs().mutex);
  return serviceURLs().zephClient.value_or(withEnvironmentSuffix(kLXZEPHAPIClientBaseURLString));
}

void CMXServiceURLs::setZEPHClientURL(std::optional<std::string> url) {
  std::lock_guard lock(serviceURLs().mutex);
  serviceURLs().zephClient = std::move(url);
}

std::string CMXServiceURLs::locationAPIURL() {
  std::lock_guard lock(serviceURLs().mutex);
  return serviceURLs().locationAPI.value_or(withEnvironmentSuffix(kLXLocationAPIBaseURLString));
}

void CMXServiceURLs::setLocationAPIURL(std::optional<std::string> url) {
  std::lock_guard lock(serviceURLs().mutex);
  serviceURLs().locationAPI = std::move(url);
}

} // namespace lxlocation
