#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lxlocation {

// A bounded first-in, first-out queue of motion states (0 stationary, 1 walking, 2 lingering,
// -1 unknown), oldest first. Confined to the thread that uses it.
class LXMotionManagerQueue {
public:
  explicit LXMotionManagerQueue(std::int64_t size);

  // Drops the oldest state first when the queue already holds `size` states or more.
  void enqueue(int state);
  // Removes the oldest state; nothing when the queue is empty.
  void dequeue();
  // The oldest state; -1 when the queue is empty or its size is 0 or less.
  int peek() const;
  // True when the queue holds a known oldest state and every state equals it.
  bool isUnifiedQueue() const;
  // The states' letters from newest to oldest, as "[W,W,S]".
  std::string description() const;

  const std::vector<int> &array() const { return array_; }
  void setArray(std::vector<int> array) { array_ = std::move(array); }
  std::int64_t size() const { return size_; }
  void setSize(std::int64_t size) { size_ = size; }

private:
  std::vector<int> array_;
  std::int64_t size_;
};

} // namespace lxlocation
