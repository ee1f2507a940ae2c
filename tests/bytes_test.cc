#include "base/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// All kReadAhead bytes after the end are NUL.
void expect_read_ahead_zero(const platform::Bytes& b) {
  for (std::size_t k = 0; k < platform::Bytes::kReadAhead; ++k) {
    EXPECT_EQ(b.data()[b.size() + k], '\0') << "byte " << k << " after " << b.size();
  }
}

TEST(Bytes, ReadAheadStaysZeroAndMovedFromIsEmpty) {
  platform::Bytes b;
  EXPECT_EQ(b.view(), "");
  expect_read_ahead_zero(b);
  for (int k = 0; k < 1000; ++k) {
    b.append("ab");  // grows many times
    expect_read_ahead_zero(b);
  }
  EXPECT_EQ(b.size(), 2000u);
  // Room written beyond what is committed is cleared again.
  char* room = b.room(40);
  std::memset(room, 'x', 40);
  b.commit(3);
  EXPECT_EQ(b.view().substr(1998), "abxxx");
  expect_read_ahead_zero(b);

  platform::Bytes moved(std::move(b));
  EXPECT_EQ(moved.size(), 2003u);
  EXPECT_EQ(b.view(), "");  // NOLINT(bugprone-use-after-move): moved-from is empty by design
  expect_read_ahead_zero(b);
}

}  // namespace
