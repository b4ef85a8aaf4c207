#pragma once

#include <filesystem>

namespace lxlocation {

// Where the SDK keeps its files: the user's caches and configuration directories (the SDK adds its own
// folder below them).
class Paths {
public:
  virtual ~Paths() = default;
  virtual std::filesystem::path cachesDirectory() const = 0;
  virtual std::filesystem::path configDirectory() const = 0;
};

} // namespace lxlocation
