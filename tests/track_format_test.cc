#include "track/track_format.h"

#include <gtest/gtest.h>

#include <vector>

#include "track/walls.h"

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

TEST(WallsStructure, WallsubsetsByRecordCountAndTheTableVerdict) {
  // Two Wallsubsets, 18 words with record count 1 and 13 with count 0,
  // then one more word; the cases take the first words of it.
  std::vector<int32_t> walls(32, 0);
  walls[12] = 1 + 65536;  // only the low 16 bits count
  walls[30] = -1;         // a negative count is none
  using Spans = std::vector<std::pair<std::size_t, std::size_t>>;
  struct Case {
    const char* name;
    std::vector<int32_t> table;
    std::size_t words;  // of `walls`
    Spans subsets;
    bool follows;
  } cases[] = {
      {"byte offsets", {0, 72}, 31, {{0, 18}, {18, 13}}, true},
      {"offsets with the right quotient by 4 only", {3, 75}, 31, {{0, 18}, {18, 13}}, false},
      {"offsets 65,536 words away", {4 * 65536, 72 - 4 * 65536}, 31, {{0, 18}, {18, 13}}, false},
      {"an entry off by one word", {0, 76}, 31, {{0, 18}, {18, 13}}, false},
      {"the last Wallsubset cut short", {0, 72}, 30, {{0, 18}}, false},
      {"a word after the last Wallsubset", {0, 72}, 32, {{0, 18}, {18, 13}}, false},
      {"fewer entries than Wallsubsets", {0}, 31, {{0, 18}}, false},
      {"more entries than Wallsubsets", {0, 72, 124}, 31, {{0, 18}, {18, 13}}, false},
      {"records beyond the words", {0}, 17, {}, false},
      {"no entries, no words", {}, 0, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> w(walls.begin(), walls.begin() + static_cast<std::ptrdiff_t>(c.words));
    const track::WallsStructure structure = track::walls_structure(w, c.table);
    Spans spans;
    for (const track::WallsubsetSpan& s : structure.subsets) spans.emplace_back(s.start, s.length);
    EXPECT_EQ(spans, c.subsets);
    EXPECT_EQ(structure.follows_table, c.follows);
  }
}

}  // namespace
