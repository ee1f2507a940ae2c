#include "platform/dos_text_writer.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

namespace {

std::string formatted(void (*write)(platform::DosTextWriter&)) {
  platform::DosTextWriter w;
  write(w);
  return std::string(w.release().view());
}

// The hand-written formatter against printf over edges and a spread of values.
TEST(DosTextWriter, MatchesPrintf) {
  std::vector<int64_t> values = {
      0,    1,         9,          10,           99,           100,        999,          1000,
      9999, 10000,     99999999,   100000000,    999999999,    1000000000, INT32_MAX,    INT32_MIN,
      -1,   -99999999, -100000000, 4294967295LL, 4294967296LL, INT64_MAX,  INT64_MIN + 1};
  for (uint32_t x = 1; x < 4000000000u; x = x * 3 + 7) values.push_back(x);
  for (int64_t v : values) {
    for (int width : {1, 3, 4, 10, 12}) {
      platform::DosTextWriter w;
      w.zero_filled(v, width);
      char want[64];
      std::snprintf(want, sizeof want, "%0*" PRId64, v < 0 ? width + 1 : width, v);
      EXPECT_EQ(w.release().view(), want) << v << " width " << width;
    }
    if (v >= INT32_MIN && v <= INT32_MAX) {
      platform::DosTextWriter w;
      w.value_field(static_cast<int32_t>(v));
      char want[32];
      std::snprintf(want, sizeof want, "%10.10" PRId64 " ", v);
      EXPECT_EQ(w.release().view(), want) << v;
    }
  }
  EXPECT_EQ(formatted([](platform::DosTextWriter& w) {
              w.text("a");
              w.line_end();
              w.decimal(-5);
            }),
            "a\r\n-5");
}

}  // namespace

namespace {

TEST(Bytes, GrowsKeepsItsNulAndEmptiesWhenMovedFrom) {
  platform::Bytes b;
  EXPECT_EQ(b.view(), "");
  for (int k = 0; k < 1000; ++k) b.append("ab");
  EXPECT_EQ(b.size(), 2000u);
  EXPECT_EQ(b.data()[b.size()], '\0');
  b.truncate(3);
  EXPECT_EQ(b.view(), "aba");
  EXPECT_EQ(b.data()[3], '\0');
  platform::Bytes moved(std::move(b));
  EXPECT_EQ(moved.view(), "aba");
  EXPECT_EQ(b.view(), "");  // NOLINT(bugprone-use-after-move): moved-from is empty by design
}

}  // namespace
