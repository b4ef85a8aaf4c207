/*
 * Supplies the service's name and an environment-dependent host suffix; each entry point passes
 * through load(), so console logging is on before a caller gets anything back.
 */
#include "lxlocation/public/LXLocationService.h"

#include <mutex>

#include "lxlocation/core/LXCore.h"
#include "lxlocation/core/LXLogger.h"

namespace lxlocation {
namespace {

constexpr char kServiceName[] = "LXLocation";

} // namespace

void LXLocationService::load() {
  static std::once_flag loaded;
  // Threads racing on the first use wait here until logging is on.
  std::call_once(loaded, [] { LXLogger::consoleLoggingEnabled(true, kServiceName); });
}

LXLocationService &LXLocationService::sharedInstance() {
  load();
  static LXLocationService instance;
  return instance;
}

std::string LXLocationService::serviceName() {
  load();
  return kServiceName;
}

std::string LXLocationService::server() {
  load();
  switch (LXCore::getEnvironment()) {
  case 2:
    return "-dev";
  case 1:
    return "-stage";
  default:
    return "";
  }
}

} // namespace lxlocation
