#include "encoder/edit_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "encoder/dump_readers.h"

namespace {

using encoder::DumpText;

const std::string kThreeLines =
    "Quobrin version 1.0F Release\nData x for y. Release copy.\nRefer.\n";

TEST(RowLabels, EachLabelIsComparedWithItsRowInFull) {
  const std::string kDiffers = ": a number may be missing or extra before it.\n";
  struct Case {
    std::string rows;  // three rows of sctndat.txt
    std::string warnings;
  } cases[] = {
      {"000 5\n001 6\n002 7\n", ""},
      {"0 5\n1 6\n0000000000000000000002 7\n", ""},
      {"000 5\n-1 6\n002 7\n", "WARNING: sctndat.txt:5: row 1 is labelled -1" + kDiffers},
      {"000 5\n001 6\n000000000004294967295 7\n",
       "WARNING: sctndat.txt:6: row 2 is labelled 4294967295" + kDiffers},
      {"5 1\n6 2\n7 3\n", "WARNING: sctndat.txt:4: row 0 is labelled 5" + kDiffers +
                              "WARNING: sctndat.txt: 2 more row labels differ.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    std::vector<int32_t> sections(3);
    const platform::Bytes input(kThreeLines + c.rows);
    DumpText text("sctndat.txt", input);
    ASSERT_FALSE(encoder::read_section_dump(text, sections).failed());
    const std::vector<int32_t> values =
        c.rows[0] == '5' ? std::vector<int32_t>{1, 2, 3} : std::vector<int32_t>{5, 6, 7};
    EXPECT_EQ(sections, values);  // labels are never stored
    EXPECT_EQ(text.warnings(), c.warnings);
  }
}

// What the walls reader skips holds no number: a word, between white space,
// of an optional minus sign and digits only.
TEST(CheckedLineSkips, SkippedNumbersAreWarnedOf) {
  const std::string kSkipped = ": this line is skipped, so the numbers on it are not read.\n";
  const std::string kWords = "1 0 0 0 0 0 0 0 0 0 0 0 0";
  struct Case {
    std::string body;  // one Wallsubset
    std::string warnings;
  } cases[] = {
      {"\nWallsubset#0\n" + kWords + "\n", ""},
      {"\nWallsubset#12345\n" + kWords + " \n", ""},
      {"\nWallsubset 0\n" + kWords + "\n", "WARNING: wallsdat.txt:5" + kSkipped},
      {"\nWallsubset# 0\n" + kWords + "\n", "WARNING: wallsdat.txt:5" + kSkipped},
      {"7\nWallsubset#0\n" + kWords + "\n", "WARNING: wallsdat.txt:4" + kSkipped},
      {"\nWallsubset#0\n" + kWords + " 99\n", "WARNING: wallsdat.txt:6" + kSkipped},
      {"\nWallsubset#0\n" + kWords + " -5\n", "WARNING: wallsdat.txt:6" + kSkipped},
      {"\nWallsubset#0\n" + kWords + " - x 5\n", "WARNING: wallsdat.txt:6" + kSkipped},
      {"\nWallsubset#0\n" + kWords + "-5 5x --5 - -x .5 x/\n", ""},  // "0-5" is one word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    std::vector<int32_t> walls(13);
    const platform::Bytes input(kThreeLines + c.body);
    DumpText text("wallsdat.txt", input);
    encoder::WallsRead read;
    ASSERT_FALSE(encoder::read_walls_dump(text, walls, 1, 52, read).failed());
    EXPECT_EQ(walls[0], 1);
    EXPECT_EQ(text.warnings(), c.warnings);
  }
}

TEST(NamedTrack, LineTwoInTheDecodersForm) {
  struct Case {
    std::string dump;
    std::optional<std::string> track;
  } cases[] = {
      {"v\nData elevdat.txt for demo.trk. Release copy.\nh\n", "demo.trk"},
      {"v\r\nData elevdat.txt for TRACKS\\DEMO.TRK. Release copy.\r\nh\r\n", "TRACKS\\DEMO.TRK"},
      {"v\nDATA ELEVDAT.TXT for a. Release copy.. Release copy.", "a. Release copy."},
      {"v\nData elevdat.txt for a b. Release copy. x\n", "a b"},
      {"v\nData sctndat.txt for demo.trk. Release copy.\n", std::nullopt},
      {"v\nData elevdat.txt for demo.trk.\n", std::nullopt},
      {"v\nData elevdat.txt for demo\x1a.trk. Release copy.\n", std::nullopt},
      {"v", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encoder::named_track(c.dump, "elevdat.txt"), c.track) << c.dump;
  }
}

}  // namespace
