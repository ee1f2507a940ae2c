#include "track/track_format.h"

#include <gtest/gtest.h>

namespace {

track::TrackHeader header(int32_t w3, int32_t w4, int32_t w5, int32_t w6) {
  track::TrackHeader h;
  h.word[3] = w3;
  h.word[4] = w4;
  h.word[5] = w5;
  h.word[6] = w6;
  return h;
}

TEST(CountRules, LowSixteenBitsOfEachRule) {
  struct Case {
    int32_t w3, w4, w5, w6;
    uint16_t sections, elevation, grass, walls;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 0},
      {3, 10, 36, 520, 10, 240, 9, 130},
      {2, 10, 10, 0, 10, 160, 2, 0},
      {1, 16379, 0, 0, 16379, 65496, 0, 0},
      {1, 65536 + 5, 0, 0, 5, 40, 0, 0},           // only the low bits of word 4
      {0, 0, -12, -3, 0, 0, 65533, 0},             // negative quotients wrap, -3/4 is 0
      {-1, 10, 0, 0, 10, 65456, 0, 0},             // 8 x 10 x -1 = -80
      {0x40000000, 0x40000000, 0, 0, 0, 0, 0, 0},  // 32-bit products wrap
      {1, 0, INT32_MIN, INT32_MAX, 0, 0, 0, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w3 << " " << c.w4 << " " << c.w5 << " " << c.w6);
    track::TrackCounts counts = track::decoder_counts(header(c.w3, c.w4, c.w5, c.w6));
    EXPECT_EQ(counts.sections, c.sections);
    EXPECT_EQ(counts.elevation, c.elevation);
    EXPECT_EQ(counts.grass, c.grass);
    EXPECT_EQ(counts.walls, c.walls);
  }
}

TEST(LengthRule, ChecksumIsDescribedLengthModulo65536) {
  struct Case {
    int32_t w3, w4, w5, w6;
    uint16_t checksum;
    int64_t length;
  } cases[] = {
      {0, 0, 0, 0, 0x44, 68},
      {3, 10, 36, 520, 1624, 1624},
      {1, 1259, 65508, 65468, static_cast<uint16_t>(176368 % 65536), 176368},
      {1, 0, 65536, 0, 68, 65604},  // a file short by 65,536 bytes has the same checksum
      {0, 0, -68, 0, 0, 0},
      // Found by fuzzing: S x W x 32 beyond 64 bits saturates instead of overflowing.
      {INT32_MIN, INT32_MIN, 0, 0, 68, INT64_MAX},
      {INT32_MAX, INT32_MIN, 0, 0, 68, INT64_MIN},
  };
  for (const Case& c : cases) {
    track::TrackHeader h = header(c.w3, c.w4, c.w5, c.w6);
    EXPECT_EQ(track::length_checksum(h), c.checksum);
    EXPECT_EQ(track::described_length(h), c.length);
  }
}

}  // namespace
