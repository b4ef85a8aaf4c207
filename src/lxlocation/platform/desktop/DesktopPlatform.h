#pragma once

#include <memory>
#include <string>

#include "lxlocation/platform/Platform.h"
#include "lxlocation/platform/desktop/CurlHttpClient.h"
#include "lxlocation/platform/desktop/DesktopRunLoop.h"

namespace lxlocation::desktop {

struct DesktopPlatformOptions {
  // The app's identifier: keys the device identifier and names the user-defaults file.
  std::string applicationIdentifier = "lxlocation.desktop";
  Value infoDictionary = Value::object();
  CurlHttpClient::Options http;
};

// The desktop set of platform services. Its main loop is a DesktopRunLoop, which the host runs on its
// main thread.
std::shared_ptr<Platform> makeDesktopPlatform(const DesktopPlatformOptions &options = {});

} // namespace lxlocation::desktop
