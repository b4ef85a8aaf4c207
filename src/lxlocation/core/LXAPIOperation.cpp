/*
 * Holds one request's settings behind a mutex, sends it once and passes the answer to one of two
 * blocks. start() copies the settings and hands them to LXAPIManager, whose callback leads to
 * finish(). Later changes to method, URL or parameters don't reach a request already started,
 * while the blocks are read only when the answer arrives.
 */
#include "lxlocation/core/LXAPIOperation.h"

#include <utility>

#include "lxlocation/core/LXAPIManager.h"

namespace lxlocation {

std::string LXAPIOperation::HTTPMethod() const {
  std::lock_guard lock(mutex_);
  return method_;
}
void LXAPIOperation::setHTTPMethod(std::string method) {
  std::lock_guard lock(mutex_);
  method_ = std::move(method);
}
std::string LXAPIOperation::URL() const {
  std::lock_guard lock(mutex_);
  return url_;
}
void LXAPIOperation::setURL(std::string url) {
  std::lock_guard lock(mutex_);
  url_ = std::move(url);
}
std::optional<Value> LXAPIOperation::parameters() const {
  std::lock_guard lock(mutex_);
  return parameters_;
}
void LXAPIOperation::setParameters(std::optional<Value> parameters) {
  std::lock_guard lock(mutex_);
  parameters_ = std::move(parameters);
}
void LXAPIOperation::setSuccessBlock(SuccessBlock block) {
  std::lock_guard lock(mutex_);
  success_ = std::move(block);
}
void LXAPIOperation::setFailureBlock(FailureBlock block) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(block);
}

void LXAPIOperation::start() {
  // exchange returns the old value, so when several threads call start() just one sees false and
  // goes on.
  if (started_.exchange(true)) {
    return;
  }
  std::string method, url;
  std::optional<Value> parameters;
  {
    std::lock_guard lock(mutex_);
    method = method_;
    url = url_;
    parameters = parameters_;
  }
  // The operation stays alive until its request has answered.
  auto self = shared_from_this();
  LXAPIManager::sharedInstance().request(
      method, url, parameters,
      [self](const std::optional<Value> &response, const std::optional<LXError> &error) { self->finish(response, error); });
}

void LXAPIOperation::finish(const std::optional<Value> &response, const std::optional<LXError> &error) {
  if (finished_.exchange(true)) {
    return;
  }
  // Copied so that the block runs without the lock: it may call this operation's getters and
  // setters, which take the same non-recursive mutex.
  SuccessBlock success;
  FailureBlock failure;
  {
    std::lock_guard lock(mutex_);
    success = success_;
    failure = failure_;
  }
  // An error wins over a response; without a failure block it is dropped, and the success block is
  // not called instead.
  if (error) {
    if (failure) {
      failure(*this, *error);
    }
  } else if (success) {
    success(*this, response ? *response : Value());
  }
}

void LXAPIOperation::addToQueue(const std::shared_ptr<LXAPIOperation> &operation, Executor &queue) {
  // start() uses shared_from_this(), so the operation must be owned by a shared_ptr; this copy
  // keeps it alive while it waits in the queue.
  queue.async([operation] { operation->start(); });
}

} // namespace lxlocation
