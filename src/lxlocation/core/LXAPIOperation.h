#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "lxlocation/foundation/LXError.h"
#include "lxlocation/foundation/Value.h"
#include "lxlocation/platform/Executor.h"

namespace lxlocation {

// A network operation for an operation queue: set the method, URL, parameters and the two blocks, add
// it to a queue, and it performs the request through LXAPIManager and calls exactly one block, on the
// HTTP client's thread. Subclasses set their fields in their constructors.
class LXAPIOperation : public std::enable_shared_from_this<LXAPIOperation> {
public:
  using SuccessBlock = std::function<void(LXAPIOperation &operation, const Value &responseObject)>;
  using FailureBlock = std::function<void(LXAPIOperation &operation, const LXError &error)>;

  virtual ~LXAPIOperation() = default;

  std::string HTTPMethod() const;
  void setHTTPMethod(std::string method);
  std::string URL() const;
  void setURL(std::string url);
  std::optional<Value> parameters() const;
  void setParameters(std::optional<Value> parameters);
  void setSuccessBlock(SuccessBlock block);
  void setFailureBlock(FailureBlock block);

  // Performs the request; a second start does nothing.
  void start();
  bool isFinished() const { return finished_.load(); }

  // Adds the operation to a queue, which starts it.
  static void addToQueue(const std::shared_ptr<LXAPIOperation> &operation, Executor &queue);

private:
  void finish(const std::optional<Value> &response, const std::optional<LXError> &error);

  mutable std::mutex mutex_; // guards the fields below; the blocks run outside it
  std::string method_ = "GET";
  std::string url_;
  std::optional<Value> parameters_;
  SuccessBlock success_;
  FailureBlock failure_;
  std::atomic<bool> started_{false};
  std::atomic<bool> finished_{false};
};

} // namespace lxlocation
