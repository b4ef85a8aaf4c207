#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "lxlocation/core/LXLogger.h"

namespace lxlocation::testing {

// Collects every log line of the SDK while it lives.
class LogCapture {
public:
  LogCapture()
      : token_(LXLogger::addObserver([this](int, const std::string &line) {
          std::lock_guard lock(mutex_);
          lines_.push_back(line);
        })) {}
  ~LogCapture() { LXLogger::removeObserver(token_); }
  LogCapture(const LogCapture &) = delete;
  LogCapture &operator=(const LogCapture &) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // The first line holding the text, or "" when none does.
  std::string lineWith(const std::string &text) const {
    for (const auto &line : lines()) {
      if (line.find(text) != std::string::npos) {
        return line;
      }
    }
    return "";
  }
  // Every line, each ended by a line feed.
  std::string all() const {
    std::string text;
    for (const auto &line : lines()) {
      text += line + "\n";
    }
    return text;
  }

private:
  mutable std::mutex mutex_; // guards lines_
  std::vector<std::string> lines_;
  std::uint64_t token_;
};

} // namespace lxlocation::testing
