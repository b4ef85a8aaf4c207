/*
 * Formats log lines, masks secret dictionary values and passes the lines through spdlog to a
 * console sink and to registered observers. One lazily built state holds the logger and a
 * distributing sink; the observer sink stays attached, while the console sink is added and removed
 * on demand. Two atomic flags tell whether anyone is listening, so a call with no listener returns
 * before building any text. Exceptions that escape queued tasks are reported through the same
 * path.
 */
#include "lxlocation/core/LXLogger.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "lxlocation/foundation/GuardedCall.h"

namespace lxlocation {
namespace {

// Hands each formatted line to the observers.
class ObserverSink : public spdlog::sinks::base_sink<std::mutex> {
public:
  std::uint64_t add(LXLogger::Observer observer) {
    std::lock_guard lock(observersMutex_);
    observers_[next_] = std::move(observer);
    // Tokens start at 1 and are not reused after a removal, so an old token cannot remove a newer
    // observer.
    return next_++;
  }
  bool remove(std::uint64_t token) {
    std::lock_guard lock(observersMutex_);
    observers_.erase(token);
    // Tells the caller whether the last observer is gone, in which case it turns observer logging
    // off.
    return observers_.empty();
  }

protected:
  void sink_it_(const spdlog::details::log_msg &message) override {
    const std::string text(message.payload.data(), message.payload.size());
    // The reverse of levelOf: error, warning and info give 0, 1 and 2, and the remaining levels
    // give 3.
    const int type = message.level == spdlog::level::err    ? 0
                     : message.level == spdlog::level::warn ? 1
                     : message.level == spdlog::level::info ? 2
                                                            : 3;
    // Observers are called from a copy, outside observersMutex_, so one may add or remove
    // observers while it runs. An observer removed meanwhile can still receive the line in
    // progress.
    std::map<std::uint64_t, LXLogger::Observer> observers;
    {
      std::lock_guard lock(observersMutex_);
      observers = observers_;
    }
    for (const auto &[token, observer] : observers) {
      observer(type, text);
    }
  }
  void flush_() override {}

private:
  std::mutex observersMutex_; // guards observers_ and next_
  std::map<std::uint64_t, LXLogger::Observer> observers_;
  std::uint64_t next_ = 1;
};

struct LoggerState {
  std::mutex mutex; // guards the sinks' set-up
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<ObserverSink> observers = std::make_shared<ObserverSink>();
  // Sinks come and go while other threads log; the distributing sink locks around both.
  std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
  std::shared_ptr<spdlog::sinks::sink> console;
  std::atomic<bool> consoleOn{false};
  std::atomic<bool> observersOn{false};

  LoggerState() {
    // Attached for good, even with no observers; sending a line to an empty set does nothing.
    sinks->add_sink(observers);
    logger = std::make_shared<spdlog::logger>("lxlocation", sinks);
    // The default level of spdlog is info, which would drop type 3 lines.
    logger->set_level(spdlog::level::debug);
    logger->set_pattern("%v");
  }
};

LoggerState &state() {
  // Built on first use, so logging works even while other static objects are still being
  // initialised.
  static LoggerState logger;
  return logger;
}

spdlog::level::level_enum levelOf(int type) {
  switch (type) {
  case 0:
    return spdlog::level::err;
  case 1:
    return spdlog::level::warn;
  case 2:
    return spdlog::level::info;
  default:
    // Types other than 0, 1 and 2 are logged as debug, so an unexpected number does not lose the
    // line.
    return spdlog::level::debug;
  }
}

std::string lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

const char *baseName(const char *path) {
  if (path == nullptr) {
    return "";
  }
  const char *slash = std::strrchr(path, '/');
  // "src/core/A.cpp" gives "A.cpp". The result points into the argument, so it lives only as long
  // as that does.
  return slash == nullptr ? path : slash + 1;
}

// An exception that escaped a task on a queue becomes an error line of the framework.
void logEscapedException(std::string_view message) {
  LXLogger::logForService("LXCore", std::string(message), 0, __FILE__, __func__, __LINE__);
}
// The constant exists for its initialiser: the comma expression installs the reporter during
// static initialisation and then yields true.
[[maybe_unused]] const bool kLogsEscapedExceptions =
    (setEscapedExceptionReporter(&logEscapedException), true);

} // namespace

// Matches the whole key, ignoring case: "apiKey" and "APIKEY" are secret, "apiKeyName" is not.
// Entries must be written in lower case, because the key is lowered before the lookup and any
// other spelling would not match.
bool LXLogger::isSecretKey(std::string_view key) {
  // clang-format off
  static const std::set<std::string> secrets = {
      // keys and tokens
      "decryptionkey", "bundlekey", "bundlesecretkey", "key", "mobilesdkkey", "sdkkey", "sdktoken",
      "customerkey", "customerid", "mapkey", "apikey", "token", "password", "secret",
      // device addresses
      "hashedmacaddress", "macaddress", "klxzephapihashedmacaddresskey",
      // request and response bodies
      "body", "httpbody", "requestbody", "responsebody", "responseobject", "response", "data",
      "lxhttpurlresponse", "lxhttpresponsebody"};
  // clang-format on
  return secrets.count(lower(key)) != 0;
}

// Builds a masked copy and leaves the input alone. It descends through objects and arrays, so a
// secret key is found at any depth, such as {"a":[{"token":"abc"}]}.
Value LXLogger::redacted(const Value &dictionary) {
  if (dictionary.is_object()) {
    Value result = Value::object();
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
      if (isSecretKey(it.key())) {
        // A string counts its own bytes, so "abc" gives "<redacted 3 bytes>"; other values count
        // their dumped text. A secret object or array is replaced whole, without a look inside.
        const auto size =
            it->is_string() ? it->get_ref<const std::string &>().size() : readableDump(*it).size();
        result[it.key()] = "<redacted " + std::to_string(size) + " bytes>";
      } else {
        result[it.key()] = redacted(*it);
      }
    }
    return result;
  }
  if (dictionary.is_array()) {
    Value result = Value::array();
    for (const auto &element : dictionary) {
      result.push_back(redacted(element));
    }
    return result;
  }
  // A plain value carries no key, so only the key above it can mark it as secret.
  return dictionary;
}

// The type is not consulted: once the console or an observer is on, every type is enabled.
bool LXLogger::isEnabled(int) { return state().consoleOn.load() || state().observersOn.load(); }

void LXLogger::logForService(const std::string &service, const std::string &message, int type,
                             const char *file, const char *function, int line, const Value *dictionary) {
  if (!isEnabled(type)) {
    return;
  }
  try {
    std::string text = "[" + service + "] " + message + " (" + baseName(file) + ":" + std::to_string(line) +
                       " " + (function == nullptr ? "" : function) + ")";
    if (dictionary != nullptr && !dictionary->is_null()) {
      text += " " + readableDump(redacted(*dictionary));
    }
    // The text goes in as an argument, not as the format string, so braces in a message or a JSON
    // dump are not read as placeholders.
    state().logger->log(levelOf(type), "{}", text);
  } catch (const std::exception &exception) {
    // Logging must not throw into its caller, so a failure goes straight to stderr, bypassing the
    // logger that just failed.
    std::fprintf(stderr, "Logging exception: '%s'.\n", exception.what());
  }
}

void LXLogger::logForService(const std::string &service, const std::string &message, int type,
                             const LXLogCaller &caller, const Value *dictionary) {
  logForService(service, message, type, caller.file, caller.function, caller.line, dictionary);
}

void LXLogger::consoleLoggingEnabled(bool enabled, const std::string &) {
  auto &logger = state();
  std::lock_guard lock(logger.mutex);
  // Checking for an existing sink makes repeated calls harmless: enabling twice still prints each
  // line once.
  if (enabled && !logger.console) {
    logger.console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    // The console adds time and level through its own pattern, while the logger's pattern is the
    // bare message.
    logger.console->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    logger.sinks->add_sink(logger.console);
  } else if (!enabled && logger.console) {
    logger.sinks->remove_sink(logger.console);
    logger.console.reset();
  }
  logger.consoleOn = enabled;
}

std::uint64_t LXLogger::addObserver(Observer observer) {
  auto &logger = state();
  const auto token = logger.observers->add(std::move(observer));
  // Set after the observer is stored, so a thread that sees the flag finds the observer already in
  // place.
  logger.observersOn = true;
  return token;
}

void LXLogger::removeObserver(std::uint64_t token) {
  auto &logger = state();
  if (logger.observers->remove(token)) {
    logger.observersOn = false;
  }
}

} // namespace lxlocation
