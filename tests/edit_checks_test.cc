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

// Rows in the decoder's own layout, a value's line end and the next label
// taken at once: a label off in its last digit, or by a byte beside it, is
// still named (by its value: "02" is row 2's label too).
TEST(RowLabels, LabelsAfterTheDecodersLineEndAreComparedToTheirLastByte) {
  struct Dump {
    const char* name;
    std::string before_label;  // a space before each label of headrdat.txt
    std::string after_values;  // a space after the values of a grass row
    int per_row;
    int rows;
  } dumps[] = {{"headrdat.txt", " ", "", 1, track::kHeaderWords},
               {"sctndat.txt", "", "", 1, 4},
               {"grassdat.txt", "", " ", 3, 4}};
  const auto label = [](int row) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", row);
    return std::string(text);
  };
  for (const Dump& d : dumps) {
    // The third row's label as typed, and whether it is row 2's number.
    for (const auto& [third, right] : {std::pair<std::string, bool>{"002 ", true},
                                       {"002\t", true},
                                       {"02 ", true},
                                       {"003 ", false},
                                       {"012 ", false},
                                       {"0020 ", false}}) {
      SCOPED_TRACE(std::string(d.name) + " third label \"" + third + "\"");
      std::string rows;
      for (int row = 0; row < d.rows; ++row) {
        rows += d.before_label + (row == 2 ? third : label(row) + " ");
        for (int v = 0; v < d.per_row; ++v) rows += (v > 0 ? " " : "") + std::string("0000000007");
        rows += d.after_values + "\r\n";
      }
      const platform::Bytes input(kThreeLines + rows);
      DumpText text(d.name, input);
      std::vector<int32_t> words(static_cast<std::size_t>(d.rows * d.per_row));
      std::size_t filled = 0;
      track::TrackHeader header{};
      const platform::Report report =
          d.per_row == 3 ? encoder::read_grass_dump(text, words, d.rows, filled)
          : std::string_view(d.name) == "sctndat.txt" ? encoder::read_section_dump(text, words)
                                                      : encoder::read_header_dump(text, header);
      EXPECT_FALSE(report.failed());
      const std::string warnings = platform::console_lines(text.warnings());
      if (right) {
        EXPECT_EQ(warnings, "");
      } else {
        EXPECT_NE(warnings.find(":6: row 2 is labelled "), std::string::npos) << warnings;
      }
    }
  }
}

// sctndat.txt as the decoder writes it past row 9,999: a line end and a
// five-digit label fill the eight bytes taken at once; a six-digit one no
// longer fits them. A label off in one digit there is still named, and the
// right labels around it pass.
TEST(RowLabels, FiveAndSixDigitLabelsAfterTheDecodersLineEnd) {
  constexpr int kRows = 100002;
  const auto dump = [](int wrong_row, const char* wrong_label) {
    std::string text = kThreeLines;
    char line[32];
    for (int row = 0; row < kRows; ++row) {
      if (row == wrong_row) {
        std::snprintf(line, sizeof line, "%s %010d\r\n", wrong_label, row % 7);
      } else {
        std::snprintf(line, sizeof line, "%03d %010d\r\n", row, row % 7);
      }
      text += line;
    }
    return text;
  };
  struct Case {
    int row;
    const char* label;  // as typed
    bool named;
  } cases[] = {{9999, "9998", true},      {10000, "10001", true},
               {10000, "20000", true},    {10000, "1000", true},
               {10001, "10011", true},    {10009, "10019", true},
               {10010, "10000", true},    {99999, "99989", true},
               {100000, "100001", true},  {100000, "10000", true},
               {100001, "100011", true},  {10000, "100000", true},
               {100001, "1000010", true}, {10000, "010000", false},
               {100000, "100000", false}, {-1, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("row ") + std::to_string(c.row) + " labelled " + c.label);
    const platform::Bytes input(dump(c.row, c.label));
    DumpText text("sctndat.txt", input);
    std::vector<int32_t> sections(kRows);
    ASSERT_FALSE(encoder::read_section_dump(text, sections).failed());
    EXPECT_EQ(sections[10000], 10000 % 7);
    EXPECT_EQ(sections.back(), (kRows - 1) % 7);
    const std::string warnings = platform::console_lines(text.warnings());
    if (c.named) {
      EXPECT_EQ(warnings, "WARNING: sctndat.txt:" + std::to_string(c.row + 4) + ": row " +
                              std::to_string(c.row) + " is labelled " +
                              std::to_string(std::stoll(c.label)) +
                              ": a number may be missing or extra before it.\n");
    } else {
      EXPECT_EQ(warnings, "");
    }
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
