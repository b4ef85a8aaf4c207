#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lxlocation/foundation/LXError.h"

namespace lxlocation {

// The core framework's entry: module registration, the service environment and the app's client
// identifier. Process-wide and thread-safe.
class LXCore {
public:
  using RegistrationCompletion = std::function<void(bool registered, const std::optional<LXError> &error)>;

  // Records the module (name and version); the completion, when given, runs at once with success.
  static void registerVantrelModule(const std::string &service, const std::string &version,
                                    RegistrationCompletion completion = {});
  // 1 stage, 2 development, anything else production.
  static std::int64_t getEnvironment();
  // The app's client identifier: the one set, else the platform's application identifier.
  static std::string applicationID();

  // The host's configuration.
  static void setEnvironment(std::int64_t environment);
  static void setApplicationID(std::optional<std::string> applicationID);
  // Where bundles are fetched from: "https://location-bundles<suffix>.vantrel.com" unless set ("-dev",
  // "-stage" or "" by the environment). A host or a test may point it at its own server; a plain
  // http base is then its explicit choice.
  static std::string bundleBaseURL();
  static void setBundleBaseURL(std::optional<std::string> baseURL);

  // The modules registered so far, as "name version", in order.
  static std::vector<std::string> registeredModules();
  // Back to the defaults (tests).
  static void reset();
};

} // namespace lxlocation
