#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace wrentest {

// Parses every prefix of `full` with Record's cursor reader, each from a heap buffer of exactly that
// length, so that the sanitizers catch a read past the end; the cursor must stay inside its text.
template <typename Record> void expectEveryPrefixParsesInBounds(const std::string &full) {
  for (std::size_t length = 0; length <= full.size(); ++length) {
    SCOPED_TRACE(length);
    const auto buffer = std::make_unique<char[]>(length);
    full.copy(buffer.get(), length);
    std::string_view cursor(buffer.get(), length);
    Record::parseFromLogString(cursor);
    EXPECT_TRUE(cursor.empty() || cursor.data() + cursor.size() == buffer.get() + length);
  }
}

} // namespace wrentest
