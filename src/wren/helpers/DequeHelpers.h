#pragma once

#include <deque>
#include <utility>

#include "wren/helpers/Clock.h"

namespace algorithm::helpers {

// The oldest or newest element, removed; a default value when the queue is empty.
template <class T> T takeFront(std::deque<T> &values) {
  if (values.empty()) {
    return T{};
  }
  T value = std::move(values.front());
  values.pop_front();
  return value;
}

template <class T> T takeBack(std::deque<T> &values) {
  if (values.empty()) {
    return T{};
  }
  T value = std::move(values.back());
  values.pop_back();
  return value;
}

template <class T> T peekBack(const std::deque<T> &values) { return values.empty() ? T{} : values.back(); }

// With a maximum age above 0, drops the oldest elements (those with a `timestamp`) while now minus
// their time, taken in float precision, is at least that age.
template <class T> void dropAged(std::deque<T> &values, double maxAge) {
  if (maxAge <= 0) {
    return;
  }
  const double now = doubletime();
  while (!values.empty() && static_cast<float>(now - values.front().timestamp) >= maxAge) {
    values.pop_front();
  }
}

} // namespace algorithm::helpers
