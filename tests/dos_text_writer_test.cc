#include "base/dos_text_writer.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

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
  // The product wraps at 2^32: 1743392197 is followed by 935209302. The loop ends at the first
  // value of 4000000000 or more.
  for (uint32_t x = 1; x < 4000000000u; x = x * 3 + 7) values.push_back(x);
  for (int64_t v : values) {
    for (int width : {1, 3, 4, 10, 12}) {
      platform::DosTextWriter w;
      w.zero_filled(v, width);
      char want[64];
      // printf counts the sign in its width, zero_filled counts digits only: -1 at width 3 is
      // "-001", which printf needs width 4 for.
      std::snprintf(want, sizeof want, "%0*" PRId64, v < 0 ? width + 1 : width, v);
      EXPECT_EQ(w.release().view(), want) << v << " width " << width;
    }
    if (v >= INT32_MIN && v <= INT32_MAX) {
      platform::DosTextWriter w;
      w.value_field(static_cast<int32_t>(v));
      char want[32];
      // The precision of 10 counts digits without the sign, so -1 becomes "-0000000001 ".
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

// Row labels against printf, at each count of digits and past the widths,
// with the space before them and without.
TEST(DosTextWriter, RowLabelsMatchPrintf) {
  for (std::size_t row :
       {0u, 7u, 10u, 99u, 100u, 998u, 999u, 1000u, 4321u, 9999u, 10000u, 123456u, 4294967295u}) {
    for (int width : {3, 10}) {
      for (bool space : {false, true}) {
        platform::DosTextWriter w;
        w.row_label(space, row, width);
        char want[32];
        std::snprintf(want, sizeof want, "%s%0*zu ", space ? " " : "", width, row);
        EXPECT_EQ(w.release().view(), want) << row << " width " << width << " space " << space;
      }
    }
  }
}

// The ten digits for every one of the 10^8 low parts (so every quotient by
// 10^4 and both fours), against a decimal counter; then the two high digits
// up to the largest magnitude.
TEST(DosTextWriter, TenDigitsExactForEveryLowPart) {
  char want[11] = "0000000000";
  char got[16];
  for (uint32_t low = 0; low < 100000000; ++low) {
    platform::detail::ten_digits(got, low);
    if (std::memcmp(got, want, 10) != 0) {
      ADD_FAILURE() << "ten digits of " << low << ": " << std::string(got, 10);
      break;
    }
    for (int k = 9; k >= 2 && ++want[k] > '9'; --k) want[k] = '0';
  }
  for (uint32_t high : {1u, 9u, 10u, 42u}) {
    const uint32_t u = high == 42 ? UINT32_MAX : high * 100000000u + 99999999u;
    platform::detail::ten_digits(got, u);
    EXPECT_EQ(std::string(got, 10),
              std::to_string(u).insert(0, 10 - std::to_string(u).size(), '0'));
  }
}

}  // namespace
