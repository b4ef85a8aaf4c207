/*
 * Keeps the latest motion states in a vector whose front is the oldest, and tells whether they all
 * agree. Adding to a full queue pushes the oldest state out, so the queue slides over the stream
 * of states.
 */
#include "lxlocation/utility/LXMotionManagerQueue.h"

#include <algorithm>

namespace lxlocation {
namespace {

const char *letter(int state) {
  switch (state) {
  case 0:
    return "S";
  case 1:
    return "W";
  case 2:
    return "L";
  case -1:
    return "U";
  default:
    return "";
  }
}

} // namespace

LXMotionManagerQueue::LXMotionManagerQueue(std::int64_t size) : size_(size) {}

void LXMotionManagerQueue::enqueue(int state) {
  // The comparison is signed, so a negative size counts as full. Only one state is dropped per
  // call: three states with the size lowered to 2 stay three.
  if (static_cast<std::int64_t>(array_.size()) >= size_) {
    dequeue();
  }
  array_.push_back(state);
}

void LXMotionManagerQueue::dequeue() {
  if (!array_.empty()) {
    array_.erase(array_.begin());
  }
}

int LXMotionManagerQueue::peek() const {
  if (size_ <= 0 || array_.empty()) {
    return -1;
  }
  return array_.front();
}

bool LXMotionManagerQueue::isUnifiedQueue() const {
  // peek also answers -1 for a size of 0 or less, so such a queue is never unified even though it
  // may hold a state.
  if (array_.empty() || peek() == -1) {
    return false;
  }
  const int oldest = array_.front();
  return std::all_of(array_.begin(), array_.end(), [oldest](int s) { return s == oldest; });
}

std::string LXMotionManagerQueue::description() const {
  std::string text = "[";
  for (auto it = array_.rbegin(); it != array_.rend(); ++it) {
    if (it != array_.rbegin()) {
      text += ',';
    }
    // A state without a letter adds nothing, but its comma remains: 0 then 7 gives "[,S]".
    text += letter(*it);
  }
  text += ']';
  return text;
}

} // namespace lxlocation
