#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace lxlocation {

// Finds a class by name at run time: a provider registers its factory under its name in code. A name
// with no factory, or whose factory makes another kind of object, is "not available" (nullptr).
class ProviderRegistry {
public:
  static ProviderRegistry &shared();

  template <typename T>
  void registerFactory(const std::string &name, std::function<std::shared_ptr<T>()> factory) {
    std::lock_guard lock(mutex_);
    factories_[name] = std::move(factory);
  }
  void unregisterFactory(const std::string &name);
  bool contains(const std::string &name) const;

  // A new object of the class registered under `name` when it is a T.
  template <typename T> std::shared_ptr<T> make(const std::string &name) const {
    std::function<std::shared_ptr<T>()> factory;
    {
      std::lock_guard lock(mutex_);
      const auto it = factories_.find(name);
      if (it == factories_.end()) {
        return nullptr;
      }
      const auto *typed = std::any_cast<std::function<std::shared_ptr<T>()>>(&it->second);
      if (typed == nullptr || !*typed) {
        return nullptr;
      }
      factory = *typed;
    }
    return factory();
  }

private:
  mutable std::mutex mutex_; // guards factories_
  std::map<std::string, std::any> factories_;
};

} // namespace lxlocation
