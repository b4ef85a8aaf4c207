/*
 * Describes the machine from kernel and system files. The device identifier is computed once in
 * the constructor and kept, while the other answers are read afresh on each call, so they follow a
 * change of network. ipAddress and connection both start from defaultInterface, which picks the
 * interface of the default IPv4 route.
 */
#include "lxlocation/platform/desktop/DesktopDeviceInfo.h"

#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <system_error>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/utsname.h>

#include "lxlocation/foundation/Uuid.h"
#include "lxlocation/platform/desktop/AtomicFile.h"

namespace lxlocation::desktop {
namespace fs = std::filesystem;
namespace {

// Strips line ends and spaces from the end only, so a machine-id file with a final newline gives
// the same key as the bare digits.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) {
    text.pop_back();
  }
  return text;
}

// An interface name read from the kernel, checked before it becomes part of a path.
bool isPlainInterfaceName(const std::string &name) {
  // IFNAMSIZ counts the closing null, so a name of exactly that length is already too long. The
  // dot names would lead out of the interface's own directory.
  if (name.empty() || name.size() >= IFNAMSIZ || name == "." || name == "..") {
    return false;
  }
  for (const char c : name) {
    if (c == '/' || c == '\0' || static_cast<unsigned char>(c) <= ' ') {
      return false;
    }
  }
  return true;
}

// The interface of the default IPv4 route, or "".
std::string defaultInterface() {
  const auto routes = readFile("/proc/net/route");
  if (!routes) {
    return "";
  }
  std::istringstream lines(*routes);
  std::string line;
  std::getline(lines, line); // column titles
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name, destination;
    // Destinations are hexadecimal text, and all zeros marks the default route: a line starting
    // "eth0 00000000" yields eth0. The first match wins.
    if (fields >> name >> destination && destination == "00000000" && isPlainInterfaceName(name)) {
      return name;
    }
  }
  return "";
}

} // namespace

std::string DesktopDeviceInfo::appSpecificIdentifier(const std::string &machineId,
                                                     const std::string &applicationIdentifier) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // The key is the identifier's text as it stands, not the bytes its digits spell, so upper and
  // lower case give different results.
  HMAC(EVP_sha256(), machineId.data(), static_cast<int>(machineId.size()),
       reinterpret_cast<const unsigned char *>(applicationIdentifier.data()), applicationIdentifier.size(),
       digest.data(), &length);
  // SHA-256 yields 32 bytes, of which the first 16 fill the UUID.
  Uuid::Bytes bytes{};
  std::copy_n(digest.begin(), bytes.size(), bytes.begin());
  // These two lines set the version and variant bits: 0xAB in byte 6 becomes 0x4B, and 0xFF in
  // byte 8 becomes 0xBF.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return Uuid(bytes).UUIDString();
}

DesktopDeviceInfo::DesktopDeviceInfo(std::string applicationIdentifier, fs::path machineIdFile) {
  std::string machineId;
  if (const auto content = readFile(machineIdFile)) {
    machineId = trimmed(*content);
  }
  // Reached for a missing file and also for one holding only spaces and line ends.
  if (machineId.empty()) {
    // Without a machine identifier the device still gets one, stable for this process only.
    std::random_device random;
    for (int i = 0; i < 4; ++i) {
      machineId += std::to_string(random());
    }
  }
  identifier_ = appSpecificIdentifier(machineId, applicationIdentifier);
}

std::string DesktopDeviceInfo::machine() const {
  utsname names{};
  return ::uname(&names) == 0 ? std::string(names.machine) : std::string();
}

std::string DesktopDeviceInfo::systemName() const {
  utsname names{};
  return ::uname(&names) == 0 ? std::string(names.sysname) : std::string("Linux");
}

std::string DesktopDeviceInfo::systemVersion() const {
  utsname names{};
  return ::uname(&names) == 0 ? std::string(names.release) : std::string();
}

std::string DesktopDeviceInfo::ipAddress() const {
  ifaddrs *interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) {
    return "";
  }
  const std::string preferred = defaultInterface();
  std::string first;
  std::string chosen;
  for (const ifaddrs *entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
    // ifa_addr may be null for an interface without an address, so that test must come before the
    // family is read.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
        (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) {
      continue;
    }
    char text[INET_ADDRSTRLEN] = {};
    const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
    if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) {
      continue;
    }
    if (first.empty()) {
      first = text;
    }
    // Without a default route preferred is empty and matches no interface, which leaves the first
    // usable address as the answer.
    if (entry->ifa_name != nullptr && preferred == entry->ifa_name) {
      chosen = text;
      // Leaves the loop rather than returning, so that the list is still freed below.
      break;
    }
  }
  ::freeifaddrs(interfaces);
  return chosen.empty() ? first : chosen;
}

std::string DesktopDeviceInfo::connection() const {
  const std::string name = defaultInterface();
  if (name.empty()) {
    return "none";
  }
  std::error_code error;
  const fs::path device = fs::path("/sys/class/net") / name;
  // The error_code overload does not throw; a failed look-up counts as absent. Whatever lacks both
  // entries, a tunnel for instance, is reported as wired.
  return fs::exists(device / "wireless", error) || fs::exists(device / "phy80211", error) ? "wifi" : "wired";
}

} // namespace lxlocation::desktop
