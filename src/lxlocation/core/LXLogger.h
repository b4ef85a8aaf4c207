#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "lxlocation/foundation/Value.h"

namespace lxlocation {

// Where a log call was made. A logging helper takes `LXLogCaller::current()` as a default argument and
// passes it on, so its lines name the helper's caller rather than the helper. The compiler's builtins
// stand in for std::source_location, which not every compiler the library is built with provides.
struct LXLogCaller {
  const char *file;
  const char *function;
  int line;

  static constexpr LXLogCaller current(const char *file = __builtin_FILE(),
                                       const char *function = __builtin_FUNCTION(),
                                       int line = __builtin_LINE()) {
    return {file, function, line};
  }
};

// The core framework's logger, over spdlog. Types: 0 error, 1 warning or discarded data, 2 notable
// change, 3 routine progress. Lines go to the console once it is enabled for a service, and to every
// observer a host or a test adds; with neither, nothing is formatted.
//
// Secrets never reach a line: a dictionary's values under secret keys (bundle keys, SDK and customer
// keys, hashed MAC addresses, request and response bodies, an HTTP response) are replaced by their size.
class LXLogger {
public:
  using Observer = std::function<void(int type, const std::string &line)>;

  static void logForService(const std::string &service, const std::string &message, int type,
                            const char *file, const char *function, int line,
                            const Value *dictionary = nullptr);
  // The same with the caller's place (see LXLogCaller).
  static void logForService(const std::string &service, const std::string &message, int type,
                            const LXLogCaller &caller, const Value *dictionary = nullptr);
  static void consoleLoggingEnabled(bool enabled, const std::string &service);

  // True when a line of this type would be read by anybody (the console or an observer).
  static bool isEnabled(int type);

  static std::uint64_t addObserver(Observer observer);
  static void removeObserver(std::uint64_t token);

  // The dictionary with every secret value replaced by "<redacted N bytes>", at any depth.
  static Value redacted(const Value &dictionary);
  static bool isSecretKey(std::string_view key);
};

} // namespace lxlocation

// Logs with the calling file, function and line.
#define LXLOG(service, type, message, dictionary)                                                            \
  ::lxlocation::LXLogger::logForService((service), (message), (type), __FILE__, __func__, __LINE__,          \
                                        (dictionary))
