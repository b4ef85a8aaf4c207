/*
 * Makes room at the front before appending, so a limited list never exceeds its limit.
 */
#include "wren/graph/LongList.h"

namespace algorithm::graph {

void LongList::push_back(std::int64_t value) {
  while (limit != 0 && values.size() >= limit) {
    values.pop_front();
  }
  values.push_back(value);
}

} // namespace algorithm::graph
