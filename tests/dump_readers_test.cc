/*
 * Feeds small dump texts, built in memory, to the encoder's readers and compares the numbers they
 * store, or the messages they give, with tables of cases. A body is appended to the same opening
 * lines and wrapped in a DumpText under a file name; a reader then fills a struct or vector and
 * returns a report. Failures come back in that report, while warnings gather on the DumpText. The
 * walls reader gets the largest share, because the text itself sets the length of its data.
 */
#include "encoder/dump_readers.h"

#include <gtest/gtest.h>

#include <vector>

#include "track/walls.h"

namespace {

using encoder::DumpText;

const std::string kThreeLines =
    "Quobrin version 1.0F Release\nData x for y. Release copy.\nRefer.\n";

// The 17 pairs of label and value come one pair to a line, all on one line, and with an empty line
// inside the pair. Values run from 0 * 10 - 3 = -3 to 16 * 10 - 3 = 157 and differ from their
// labels, so a label stored as a value would show.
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
    ASSERT_FALSE(encoder::read_header_dump(text, h).failure());
    for (int i = 0; i < 17; ++i) EXPECT_EQ(h.word[static_cast<std::size_t>(i)], i * 10 - 3);
  }
}

TEST(ReadRows, MissingNumbersAndLabelsAreRefused) {
  std::vector<int32_t> grass(6);
  const platform::Bytes input(kThreeLines + "000 1 2 3\n001 4 +5 6\n");
  DumpText text("grassdat.txt", input);
  std::size_t filled = 0;
  EXPECT_EQ(*encoder::read_grass_dump(text, grass, 2, filled).failure(),
            "grassdat.txt:5: a number is due but \"+5\" stands there.\n");

  std::vector<int32_t> elevation(8);
  const platform::Bytes no_label_input(kThreeLines + "row 1 2 3 4 5 6 7 8\n");
  DumpText no_label("elevdat.txt", no_label_input);
  EXPECT_EQ(*encoder::read_elevation_dump(no_label, elevation, 1).failure(),
            "elevdat.txt:4: a number is due but \"row\" stands there.\n");

  std::vector<int32_t> sections(3);
  const platform::Bytes short_file_input(kThreeLines + "000 0\n001 52\n");
  DumpText short_file("sctndat.txt", short_file_input);
  EXPECT_EQ(*encoder::read_section_dump(short_file, sections).failure(),
            "sctndat.txt:6: a number is due but the file ends.\n");
}

// Header word 5 = 16 or 20: one whole row, then one or two words more.
TEST(ReadGrassDump, ShortLastRow) {
  // The text may end where the short row's label is due: the remaining words stay as they were,
  // and filled tells that 3 of 5 were read. Once the label is there its values must follow, so 10
  // alone is refused where two are due.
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
    // Zeros beforehand make the words that the reader leaves alone visible, as in {7, 8, 9, 0, 0}.
    std::vector<int32_t> grass(c.words, 0);
    const platform::Bytes input(kThreeLines + c.body);
    DumpText text("grassdat.txt", input);
    std::size_t filled = 0;
    const std::optional<std::string> f = encoder::read_grass_dump(text, grass, 1, filled).failure();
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

// A Wallsubset is 13 words, the last being its record count, then five words a record. In these
// cases the count acts as a signed 16-bit number while the word is stored whole: 65535 acts as -1
// and reads no records, and 65537 = 65536 + 1 reads one. Without records a Wallsubset fills 13 * 4
// = 52 bytes, which is where the second one starts.
TEST(ReadWallsDump, WallsubsetsByTheirRecordCounts) {
  struct Case {
    const char* name;
    std::string body;
    int sections;
    std::vector<int32_t> words;
    std::vector<int32_t> offsets;
  } cases[] = {
      {"record count 0; notes, empty lines and headings in any case",
       subset("Wallsubset#0", "1 0 0 0 0 0 0 0 0 0 0 0 0") + "\n\nnote: - no values -\n" +
           subset("wallsubset #7 (bend)", "2 0 0 0 0 0 0 0 0 0 0 0 1\n5 6 7 8 9"),
       2,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5, 6, 7, 8, 9},
       {0, 52}},
      {"a tab before # in a heading; a word that is not \"Wallsubset\" is a note",
       subset("Wallsubset#0", "1 0 0 0 0 0 0 0 0 0 0 0 0") + "\nWallsubsum# of the bends\n" +
           subset("WallSubset\t#1", "2 0 0 0 0 0 0 0 0 0 0 0 0"),
       2,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 52}},
      {"no empty line before a heading",
       "\nWallsubset#0\n1 0 0 0 0 0 0 0 0 0 0 0 0\nWALLSUBSET#1\n"
       "2 0 0 0 0 0 0 0 0 0 0 0 0",
       2,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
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
    std::vector<int32_t> walls;
    const platform::Bytes input(kThreeLines + c.body);
    DumpText text("wallsdat.txt", input);
    // Room for 100 words, and header word 6 to match, 100 * 4 = 400 bytes; the cases stay well
    // below both.
    const platform::Report r = encoder::read_walls_dump(text, c.sections, 100, 400, walls);
    ASSERT_FALSE(r.failure()) << *r.failure();
    EXPECT_EQ(platform::console_lines(text.warnings()), "");
    // The vector must end with the last word read, not be padded to the 100 words of room.
    EXPECT_EQ(walls, c.words);
    // Where each Wallsubset was stored, in bytes.
    std::vector<int32_t> offsets;
    // This table is all zeros, so a start such as 52 has to come from the walls words themselves.
    const std::vector<int32_t> table(static_cast<std::size_t>(c.sections));
    for (const track::WallsubsetSpan& subset : track::walls_structure(walls, table).subsets) {
      // start counts words of four bytes, so 13 becomes 52. Inside this loop subset is the span
      // and hides the function of that name.
      offsets.push_back(static_cast<int32_t>(4 * subset.start));
    }
    EXPECT_EQ(offsets, c.offsets);
  }
}

// Each mistake is named at its line with the Wallsubset, its count and the
// values found; in plain mode (header word 6 given) and with --recompute.
TEST(ReadWallsDump, MistakesNameTheWallsubset) {
  const std::string kNoRecords = "1 0 0 0 0 0 0 0 0 0 0 0 0";
  const std::string kOneRecord = "2 0 0 0 0 0 0 0 0 0 0 0 1\n5 6 7 8 9";
  const std::string kTwoSubsets =
      subset("Wallsubset#0", kOneRecord) + subset("Wallsubset#1", kNoRecords);
  const std::string kMismatch =
      ": a number or a line may be missing or extra, or the count be wrong; make the records and "
      "the count agree.\n";
  // A surplus is named at the line where it starts, a shortfall at the heading or file end that
  // cuts it off. With the count line deleted, the 5 of the record line becomes word 13: it calls
  // for 5 * 5 = 25 values, and 6 7 8 9, the 4 left, stand before the next heading.
  struct Case {
    const char* name;
    std::string body;
    int sections;
    std::string failure;
    std::string warnings = "";
  } cases[] = {
      {"a record line added",
       subset("Wallsubset#0", kOneRecord + "\n1 2 3 4 5") + subset("Wallsubset#1", kNoRecords), 2,
       "wallsdat.txt:8: Wallsubset 0: its record count, 1, calls for 5 values, but 10 stand before "
       "Wallsubset#1" +
           kMismatch},
      {"a number deleted",
       subset("Wallsubset#0", "2 0 0 0 0 0 0 0 0 0 0 0 1\n5 6 7 8") +
           subset("Wallsubset#1", kNoRecords),
       2,
       "wallsdat.txt:9: Wallsubset 0: its record count, 1, calls for 5 values, but 4 stand before "
       "Wallsubset#1" +
           kMismatch},
      {"one value where a record is due", subset("Wallsubset#0", "2 0 0 0 0 0 0 0 0 0 0 0 1\n5"), 1,
       "wallsdat.txt:8: Wallsubset 0: its record count, 1, calls for 5 values, but 1 stands before "
       "the end of the file" +
           kMismatch},
      {"the count line deleted",
       subset("Wallsubset#0", "2 0 0 0 0 0 0 0 0 0 0 0\n5 6 7 8 9") +
           subset("Wallsubset#1", kNoRecords),
       2,
       "wallsdat.txt:9: Wallsubset 0: its record count, 5, calls for 25 values, but 4 stand before "
       "Wallsubset#1" +
           kMismatch},
      {"the 13 words cut short",
       subset("Wallsubset#0", "2 0 0 0 0 0 0") + subset("Wallsubset#1", kNoRecords), 2,
       "wallsdat.txt:8: Wallsubset 0 holds 7 of its 13 words before Wallsubset#1: a number or a "
       "line may be missing.\n"},
      {"a value after the last Wallsubset", kTwoSubsets + "7\n", 2,
       "wallsdat.txt:11: Wallsubset 1: its record count, 0, calls for 0 values, but 1 stands "
       "before "
       "the end of the file" +
           kMismatch},
      {"a Wallsubset beyond header word 4", kTwoSubsets, 1,
       "wallsdat.txt:9: a Wallsubset# line after the last of the 1 Wallsubsets that header word 4 "
       "calls for; raise header word 4 and add the section's rows to sctndat.txt and elevdat.txt, "
       "or delete that Wallsubset.\n"},
      {"text after the last Wallsubset", kTwoSubsets + "the end\n", 2, "",
       "WARNING: wallsdat.txt:11: the text from this line on is not read; the header's counts need "
       "no more.\n"},
      {"the file ends before a Wallsubset", kTwoSubsets, 3,
       "wallsdat.txt:11: the file ends before Wallsubset 2 of the 3 that header word 4 calls for; "
       "add the Wallsubsets that are missing, or lower header word 4 and remove their sections' "
       "rows from sctndat.txt and elevdat.txt.\n"},
      {"a number on a Wallsubset# line", subset("Wallsubset#0 5", kNoRecords), 1,
       "wallsdat.txt:5: the rest of a Wallsubset# line is skipped, so the number 5 on it would not "
       "be read; move it to the next line, or delete it.\n"},
      // The decoder writes the words that fill no whole Wallsubset five to a
      // line after the last whole one.
      {"words of a broken track under no heading",
       subset("Wallsubset#0", kOneRecord) + "1 2 3 4 5\n6 7\n", 3,
       "wallsdat.txt:8: these numbers stand under no Wallsubset# line, where Wallsubset 1 of the 3 "
       "that header word 4 calls for is due; put them under their Wallsubset# line, or delete them "
       "(a track broken before it was decoded leaves such words after its last whole Wallsubset), "
       "then run dravolt --recompute.\n"},
      {"a broken track without a whole Wallsubset", "1 2 3 4 5\n", 1,
       "wallsdat.txt:4: these numbers stand under no Wallsubset# line, where Wallsubset 0 of the 1 "
       "that header word 4 calls for is due; put them under their Wallsubset# line, or delete them "
       "(a track broken before it was decoded leaves such words after its last whole Wallsubset), "
       "then run dravolt --recompute.\n"},
      {"a mistyped value", subset("Wallsubset#0", "2 0 0 0 0 0 0 0 0 0 0 0 1\n5 6 x7 8 9"), 1,
       "wallsdat.txt:7: a number is due but \"x7\" stands there.\n"},
  };
  // The two modes differ in the size limit, but these mistakes must be told in the same words in
  // both, so one table serves.
  for (bool recompute : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (recompute ? ", with --recompute" : ""));
      std::vector<int32_t> walls;
      const platform::Bytes input(kThreeLines + c.body);
      DumpText text("wallsdat.txt", input);
      // The 400 is wrapped in an optional because nullopt and a bare int have no common type for
      // the conditional.
      const platform::Report r = encoder::read_walls_dump(
          text, c.sections, 100, recompute ? std::nullopt : std::optional<int32_t>(400), walls);
      EXPECT_EQ(r.failure().value_or(""), c.failure);
      EXPECT_EQ(platform::console_lines(text.warnings()), c.warnings);
    }
  }
}

TEST(ReadWallsDump, MoreNumbersThanTheArrayHoldsAreRefused) {
  const platform::Bytes input(kThreeLines +
                              subset("Wallsubset#0", "1 0 0 0 0 0 0 0 0 0 0 0 1\n1 2 3 4 5"));
  std::vector<int32_t> walls;
  DumpText text("wallsdat.txt", input);
  EXPECT_EQ(*encoder::read_walls_dump(text, 1, 13, 52, walls).failure(),
            "wallsdat.txt:7: more walls numbers than header word 6 (52) leaves room for; run "
            "dravolt --recompute, or raise header word 6 by 20 for each record added.\n");
  DumpText again("wallsdat.txt", input);
  EXPECT_EQ(*encoder::read_walls_dump(again, 1, 13, std::nullopt, walls).failure(),
            "Failed to allocate memory to walls array\n"
            "The walls data holds 18 words; a block holds at most 16379.\n");
  // Wallsubsets past the room are counted, not kept.
  const std::string kNoRecords = "1 0 0 0 0 0 0 0 0 0 0 0 0";
  const platform::Bytes three(kThreeLines + subset("Wallsubset#0", kNoRecords) +
                              subset("Wallsubset#1", kNoRecords) +
                              subset("Wallsubset#2", kNoRecords));
  DumpText third("wallsdat.txt", three);
  EXPECT_EQ(*encoder::read_walls_dump(third, 3, 13, std::nullopt, walls).failure(),
            "Failed to allocate memory to walls array\n"
            "The walls data holds 39 words; a block holds at most 16379.\n");
  // 26 words are two Wallsubsets: one past the room of 13 may be held, but not the third.
  EXPECT_LE(walls.size(), 26u);
}

}  // namespace
