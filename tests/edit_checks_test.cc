/*
 * Checks two things read from dump texts: the row labels of sctndat.txt and the track name on a
 * dump's second line. The label tests build a whole text, pass it through DumpText to
 * read_section_dump, then compare both the stored values and the warnings collected on the
 * DumpText. A wrong label must warn without failing the read or shifting the values. The name test
 * calls named_track directly on short texts.
 */
#include "encoder/edit_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "encoder/dump_readers.h"

namespace {

using encoder::DumpText;

// These lines come before the rows, so row r stands on line r + 4 of the file: row 1 is reported
// at sctndat.txt:5.
const std::string kThreeLines =
    "Quobrin version 1.0F Release\nData x for y. Release copy.\nRefer.\n";

// Labels are compared by number, so zero padding of any length passes. 4294967295 does not fit in
// int32_t and must still be printed whole. With several wrong labels, only the first is named and
// the rest are counted.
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
    EXPECT_EQ(platform::console_lines(text.warnings()), c.warnings);
  }
}

// The labels the decoder writes are matched as they grow a digit (9 to 10,
// 99 to 100, 999 to 1000): at such a row, any other label of as many digits,
// or a digit fewer, is still named, and the row's value stays.
TEST(RowLabels, LabelsThatGrowADigitAreComparedInFull) {
  std::string rows;  // sctndat.txt's rows from 0, the value of row r being r % 7
  std::vector<std::size_t> row_start;
  const auto label = [](int row, int digits) {
    char text[16];
    // The width is a minimum: 7 at width 3 gives 007, while 1000 keeps its four digits.
    std::snprintf(text, sizeof text, "%0*d", digits, row);
    return std::string(text);
  };
  for (int row = 0; row <= 1001; ++row) {
    row_start.push_back(rows.size());
    rows += label(row, 3) + " " + std::to_string(row % 7) + "\r\n";
  }
  // The warning for ROW labelled LABEL, followed by the right label of the next row.
  const auto warnings_for = [&](int row, const std::string& wrong) {
    const std::string text = kThreeLines +
                             rows.substr(0, row_start[static_cast<std::size_t>(row)]) + wrong +
                             " " + std::to_string(row % 7) + "\r\n" + label(row + 1, 3) + " 1\r\n";
    // Room for rows 0 to ROW and the one after it, whose value 1 shows that reading stayed in step
    // past the wrong label.
    std::vector<int32_t> sections(static_cast<std::size_t>(row) + 2);
    const platform::Bytes input(text);
    DumpText dump("sctndat.txt", input);
    EXPECT_FALSE(encoder::read_section_dump(dump, sections).failed());
    EXPECT_EQ(sections[static_cast<std::size_t>(row)], row % 7);
    EXPECT_EQ(sections.back(), 1);
    return platform::console_lines(dump.warnings());
  };
  for (int row : {10, 100, 1000}) {
    const int digits = static_cast<int>(std::to_string(row).size());
    for (int other = 0; other < row * 10; ++other) {
      if (other == row) continue;
      for (int width : {digits - 1, digits}) {
        // At this width the text would equal the one at full width: for row 10, 57 prints as 57
        // either way, while 7 gives both 7 and 07.
        if (other >= row && width < digits) continue;
        const std::string wrong = label(other, width);
        const std::string expected = "WARNING: sctndat.txt:" + std::to_string(row + 4) + ": row " +
                                     std::to_string(row) + " is labelled " + std::to_string(other) +
                                     ": a number may be missing or extra before it.\n";
        ASSERT_EQ(warnings_for(row, wrong), expected) << wrong;
      }
    }
    ASSERT_EQ(warnings_for(row, label(row, 3)), "");
  }
}

// The last ". Release copy." ends the name, so a name may contain that phrase itself. Letter case
// in the fixed words does not matter, and text after the ending is ignored.
TEST(NamedTrack, LineTwoInTheDecodersForm) {
  struct Case {
    std::string dump;
    // Empty when the line names another dump, lacks the ending, has a control byte in the name, or
    // is absent.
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
