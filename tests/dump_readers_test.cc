#include "encoder/dump_readers.h"

#include <gtest/gtest.h>

#include <vector>

#include "track/walls.h"

namespace {

using encoder::DumpText;

const std::string kThreeLines =
    "Quobrin version 1.0F Release\nData x for y. Release copy.\nRefer.\n";

TEST(ReadHeaderDump, LayoutOfTheNumbersDoesNotMatter) {
  std::string rows, joined, split;
  for (int i = 0; i < 17; ++i) {
    rows += " " + std::to_string(i) + " " + std::to_string(i * 10 - 3) + "\n";
    joined += std::to_string(i) + " " + std::to_string(i * 10 - 3) + " ";
    split += std::to_string(i) + "\n\n" + std::to_string(i * 10 - 3) + "\n";
  }
  for (const std::string& body : {rows, joined, split}) {
    const platform::Bytes input(kThreeLines + body);
    DumpText text("headrdat.txt", input);
    track::TrackHeader h;
    ASSERT_FALSE(encoder::read_header_dump(text, h).failure);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(h.word[static_cast<std::size_t>(i)], i * 10 - 3);
  }
}

TEST(ReadRows, MissingNumbersAndLabelsAreRefused) {
  std::vector<int32_t> grass(6);
  const platform::Bytes input(kThreeLines + "000 1 2 3\n001 4 +5 6\n");
  DumpText text("grassdat.txt", input);
  std::size_t filled = 0;
  EXPECT_EQ(*encoder::read_grass_dump(text, grass, 2, filled).failure,
            "grassdat.txt:5: a number is due but \"+5\" stands there.\n");

  std::vector<int32_t> elevation(8);
  const platform::Bytes no_label_input(kThreeLines + "row 1 2 3 4 5 6 7 8\n");
  DumpText no_label("elevdat.txt", no_label_input);
  EXPECT_EQ(*encoder::read_elevation_dump(no_label, elevation, 1).failure,
            "elevdat.txt:4: a number is due but \"row\" stands there.\n");

  std::vector<int32_t> sections(3);
  const platform::Bytes short_file_input(kThreeLines + "000 0\n001 52\n");
  DumpText short_file("sctndat.txt", short_file_input);
  EXPECT_EQ(*encoder::read_section_dump(short_file, sections).failure,
            "sctndat.txt:6: a number is due but the file ends.\n");
}

// Header word 5 = 16 or 20: one whole row, then one or two words more.
TEST(ReadGrassDump, ShortLastRow) {
  struct Case {
    const char* name;
    std::string body;
    std::size_t words;
    std::vector<int32_t> grass;  // empty: refused
    std::size_t filled = 0;      // the words read
  } cases[] = {
      {"one word", "000 7 8 9\n001 10\n", 4, {7, 8, 9, 10}, 4},
      {"two words", "000 7 8 9\n001 10 11 \n\n", 5, {7, 8, 9, 10, 11}, 5},
      {"dump ends before the label", "000 7 8 9\n  \n", 5, {7, 8, 9, 0, 0}, 3},
      {"label without its values", "000 7 8 9\n001 10\n", 5, {}},
      {"text where the label is due", "000 7 8 9\nten\n", 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> grass(c.words, 0);
    const platform::Bytes input(kThreeLines + c.body);
    DumpText text("grassdat.txt", input);
    std::size_t filled = 0;
    const std::optional<std::string> f = encoder::read_grass_dump(text, grass, 1, filled).failure;
    if (c.grass.empty()) {
      EXPECT_TRUE(f);
    } else {
      ASSERT_FALSE(f) << *f;
      EXPECT_EQ(grass, c.grass);
      EXPECT_EQ(filled, c.filled);
    }
  }
}

std::string subset(const std::string& label, const std::string& numbers) {
  return "\n" + label + "\n" + numbers + "\n";
}

TEST(ReadWallsDump, WallsubsetsByTheirRecordCounts) {
  struct Case {
    const char* name;
    std::string body;
    int sections;
    std::vector<int32_t> words;
    std::vector<int32_t> offsets;
  } cases[] = {
      {"record count 0, rest of its line skipped",
       subset("Wallsubset#0", "1 0 0 0 0 0 0 0 0 0 0 0 0 99 99") +
           subset("anything at all", "2 0 0 0 0 0 0 0 0 0 0 0 1\n5 6 7 8 9"),
       2,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5, 6, 7, 8, 9},
       {0, 52}},
      {"record counts -1 and 65535 read no records",
       subset("Wallsubset#0", "1 0 0 0 0 0 0 0 0 0 0 0 -1") +
           subset("Wallsubset#1", "2 0 0 0 0 0 0 0 0 0 0 0 65535"),
       2,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 65535},
       {0, 52}},
      {"record count 65537 reads one record",
       subset("Wallsubset#0", "1 0 0 0 0 0 0 0 0 0 0 0 65537 1 2 3 4 5"),
       1,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 65537, 1, 2, 3, 4, 5},
       {0}},
      {"no sections", "", 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> walls(c.words.size(), -7);
    const platform::Bytes input(kThreeLines + c.body);
    DumpText text("wallsdat.txt", input);
    encoder::WallsRead read;
    ASSERT_FALSE(encoder::read_walls_dump(text, walls, c.sections, 0, read).failure);
    EXPECT_EQ(walls, c.words);
    EXPECT_EQ(read.walls_word_count, static_cast<int>(c.words.size()));
    // Where each Wallsubset was stored, in bytes.
    std::vector<int32_t> offsets;
    const std::vector<int32_t> table(static_cast<std::size_t>(c.sections));
    for (const track::WallsubsetSpan& subset : track::walls_structure(walls, table).subsets) {
      offsets.push_back(static_cast<int32_t>(4 * subset.start));
    }
    EXPECT_EQ(offsets, c.offsets);
  }
}

TEST(ReadWallsDump, MoreNumbersThanTheArrayHoldsAreRefused) {
  std::vector<int32_t> walls(13);
  const platform::Bytes input(kThreeLines +
                              subset("Wallsubset#0", "1 0 0 0 0 0 0 0 0 0 0 0 1\n1 2 3 4 5"));
  DumpText text("wallsdat.txt", input);
  encoder::WallsRead read;
  EXPECT_EQ(*encoder::read_walls_dump(text, walls, 1, 52, read).failure,
            "wallsdat.txt:7: more walls numbers than header word 6 (52) leaves room for.\n");
}

}  // namespace
