/*
 * Keeps the process-wide settings and module list in one mutex-guarded state that other classes
 * read, such as the bundle manager for its base URL. Getters return copies, so callers hold no
 * reference into the state.
 */
#include "lxlocation/core/LXCore.h"

#include <mutex>

#include "lxlocation/platform/Platform.h"

namespace lxlocation {
namespace {

struct CoreState {
  std::mutex mutex; // guards every field below
  std::int64_t environment = 0;
  std::optional<std::string> applicationID;
  std::optional<std::string> bundleBaseURL;
  std::vector<std::string> modules;
};

CoreState &state() {
  // Built on first use, with thread-safe initialization, so it is ready even for calls made during
  // static initialization.
  static CoreState core;
  return core;
}

} // namespace

void LXCore::registerVantrelModule(const std::string &service, const std::string &version,
                                   RegistrationCompletion completion) {
  {
    std::lock_guard lock(state().mutex);
    state().modules.push_back(service + " " + version);
  }
  // Runs after the lock is released, so the completion may call LXCore again without deadlock.
  if (completion) {
    completion(true, std::nullopt);
  }
}

std::int64_t LXCore::getEnvironment() {
  std::lock_guard lock(state().mutex);
  return state().environment;
}

std::string LXCore::applicationID() {
  {
    std::lock_guard lock(state().mutex);
    // A value that was set wins even if it is empty; only nullopt falls through to the platform,
    // which is asked outside the lock.
    if (state().applicationID) {
      return *state().applicationID;
    }
  }
  const auto platform = Platform::shared();
  return platform->app ? platform->app->applicationIdentifier() : std::string();
}

void LXCore::setEnvironment(std::int64_t environment) {
  std::lock_guard lock(state().mutex);
  state().environment = environment;
}

void LXCore::setApplicationID(std::optional<std::string> applicationID) {
  std::lock_guard lock(state().mutex);
  state().applicationID = std::move(applicationID);
}

std::string LXCore::bundleBaseURL() {
  std::lock_guard lock(state().mutex);
  // Returned as given. The bundle manager appends a path that starts with "/", so the base should
  // not end in one.
  if (state().bundleBaseURL) {
    return *state().bundleBaseURL;
  }
  const std::int64_t environment = state().environment;
  const char *suffix = environment == 2 ? "-dev" : environment == 1 ? "-stage" : "";
  return std::string("https://location-bundles") + suffix + ".vantrel.com";
}

void LXCore::setBundleBaseURL(std::optional<std::string> baseURL) {
  std::lock_guard lock(state().mutex);
  state().bundleBaseURL = std::move(baseURL);
}

std::vector<std::string> LXCore::registeredModules() {
  std::lock_guard lock(state().mutex);
  return state().modules;
}

void LXCore::reset() {
  // One lock for all fields, so no other thread sees a half-reset state.
  std::lock_guard lock(state().mutex);
  state().environment = 0;
  state().applicationID.reset();
  state().bundleBaseURL.reset();
  state().modules.clear();
}

} // namespace lxlocation
