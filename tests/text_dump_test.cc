/*
 * Compares the text dumps of a track with exact bytes: the three heading lines, row labels,
 * zero-filled fields and the division of walls words into Wallsubsets. Each test makes a
 * TrackImage, formats it in memory with format_text_dump and checks the text against lines written
 * out here, lines rebuilt with printf, or the words read back out of it. Apart from the one image
 * made by TrackBuilder, only the arrays are filled in and no header word is set.
 */
#include "decoder/text_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_lines.h"

namespace {

using testing_support::crlf;
using testing_support::format_text_dump;
using track::DumpKind;

// Line two must carry the names that body() passes to format_text_dump, x.txt and t.trk.
const std::string kHead = "Quobrin version 1.0F Release\nData x.txt for t.trk. Release copy.\n";

// Checks the first two lines against kHead and returns the rows alone. The third line is skipped
// by searching for its line end, not compared; LineTwoNamesTheTrackAsTyped checks its wording.
std::string body(DumpKind kind, const track::TrackImage& image) {
  std::string text(format_text_dump(kind, "x.txt", "t.trk", image).text.view());
  const std::string lead = crlf(kHead);
  EXPECT_EQ(text.substr(0, lead.size()), lead);
  std::size_t third = text.find("\r\n", lead.size());
  return text.substr(third + 2);
}

// Each word is the first of a grass row, so the expected line is label 000, the field under test
// and two zero fields. A minus sign comes on top of the ten digits: -2 takes eleven characters
// before its space, 300 takes ten.
TEST(ValueFields, ZeroFilledWithSignAndTrailingSpace) {
  struct Case {
    int32_t word;
    const char* field;
  } cases[] = {{300, "0000000300 "},       {0, "0000000000 "},          {-2, "-0000000002 "},
               {INT32_MAX, "2147483647 "}, {INT32_MIN, "-2147483648 "}, {65537, "0000065537 "}};
  for (const Case& c : cases) {
    track::TrackImage im;
    im.grass = {c.word, 0, 0};
    EXPECT_EQ(body(DumpKind::grass, im),
              std::string("000 ") + c.field + "0000000000 0000000000 \r\n");
  }
}

// An empty array gives no rows. Elevation rows hold eight values and grass rows three, and the
// last row just ends early: eleven elevation words make a row of eight and one of three.
TEST(Rows, LabelsAndShortLastRows) {
  track::TrackImage im;
  EXPECT_EQ(body(DumpKind::elevation, im), "");
  EXPECT_EQ(body(DumpKind::sections, im), "");
  for (int32_t k = 0; k < 11; ++k) im.elevation.push_back(k);
  EXPECT_EQ(body(DumpKind::elevation, im),
            crlf("0000000000 0000000000 0000000001 0000000002 0000000003 0000000004 0000000005 "
                 "0000000006 0000000007 \n"
                 "0000000001 0000000008 0000000009 0000000010 \n"));
  im.grass = {1, 2, 3, 4};
  EXPECT_EQ(body(DumpKind::grass, im),
            crlf("000 0000000001 0000000002 0000000003 \n001 0000000004 \n"));
  im.sections.assign(10001, 5);  // labels of four digits, then five
  std::string sections = body(DumpKind::sections, im);
  EXPECT_NE(sections.find("\r\n999 0000000005\r\n1000 0000000005\r\n"), std::string::npos);
  EXPECT_TRUE(sections.ends_with("\r\n9999 0000000005\r\n10000 0000000005\r\n"));
  // Labels 0 to 999 have three digits, so their lines take 3 + 1 + 10 + 2 = 16 bytes; the 9,000
  // labels from 1000 on take 17 and label 10000 takes 18, together 169,018.
  EXPECT_EQ(sections.size(), 10 * 16 + 90 * 16 + 900 * 16 + 9000 * 17 + 18);
}

// The walls dump for a table and walls words, with the console text and
// whether it follows the table.
struct WallsCase {
  const char* name;
  std::vector<int32_t> table;
  std::vector<int32_t> walls;
  std::string expected;  // body with "\n" line ends
  const char* dots;
  bool follows;
};

// Joins head, a run of zeros, tail and another run of zeros: words({9}, 12) is a Wallsubset of 13
// words with record count 0, and words({9}, 11, {3, 1, 2}) puts 3 in the count's place.
std::vector<int32_t> words(std::initializer_list<int32_t> head, std::size_t zeros_after,
                           std::initializer_list<int32_t> tail = {}, std::size_t zeros_at_end = 0) {
  std::vector<int32_t> w(head);
  w.insert(w.end(), zeros_after, 0);
  w.insert(w.end(), tail);
  w.insert(w.end(), zeros_at_end, 0);
  return w;
}

// Eleven zero fields, words 1 to 11 of a Wallsubset. With word 0 in front and the record count
// behind they make lines of 3, 6 and 4 fields.
const char* const kZero12 =
    "0000000000 0000000000 \n"
    "0000000000 0000000000 0000000000 0000000000 0000000000 0000000000 \n"
    "0000000000 0000000000 0000000000 ";

TEST(WallsDump, PassesAndTheirLimits) {
  const std::string z12 = kZero12;
  const std::string empty13 = "\nWallsubset#0\n0000000009 " + z12 + "0000000000 \n";
  // A record count is the low 16 bits read as a signed number: 65537 gives 1, 32768 gives -32768
  // and so no records. Table entries are byte offsets, so the Wallsubset after one of 13 words
  // belongs at 52. The console text gets one dot for each whole Wallsubset, none for leftover
  // words.
  WallsCase cases[] = {
      {"no walls words, no pass", {0}, {}, "", "", false},
      {"no sections, no walls", {}, {}, "", "", true},
      {"one subset, no records", {0}, words({9}, 12), empty13, ".", true},
      {"record count 65537 gives one record",
       {0},
       words({9}, 11, {65537, 1, 2, 3, 4, 5}),
       "\nWallsubset#0\n0000000009 0000000000 0000000000 \n"
       "0000000000 0000000000 0000000000 0000000000 0000000000 0000000000 \n"
       "0000000000 0000000000 0000000000 0000065537 \n"
       "0000000001 0000000002 0000000003 0000000004 0000000005 \n",
       ".",
       true},
      {"negative record count gives none",
       {0},
       words({9}, 11, {32768}),
       "\nWallsubset#0\n0000000009 0000000000 0000000000 \n"
       "0000000000 0000000000 0000000000 0000000000 0000000000 0000000000 \n"
       "0000000000 0000000000 0000000000 0000032768 \n",
       ".",
       true},
      {"pointer 2 is not the byte offset 0", {2}, words({9}, 12), empty13, ".", false},
      // Walls that do not follow the table are written by their record
      // counts all the same; what fills no whole Wallsubset goes five to a line.
      {"table scrambled: Wallsubsets by their record counts",
       {0, 4},
       words({9}, 12, {8}, 12),
       empty13 + "\nWallsubset#1\n0000000008 " + z12 + "0000000000 \n",
       "..",
       false},
      {"record count beyond the walls words: the rest five to a line",
       {0},
       words({9}, 11, {3, 1, 2}),
       "0000000009 0000000000 0000000000 0000000000 0000000000 \n"
       "0000000000 0000000000 0000000000 0000000000 0000000000 \n"
       "0000000000 0000000000 0000000003 0000000001 0000000002 \n",
       "",
       false},
      {"second Wallsubset cut short",
       {0, 52},
       words({9}, 12, {8}, 6),
       empty13 + "0000000008 0000000000 0000000000 0000000000 0000000000 \n"
                 "0000000000 0000000000 \n",
       ".",
       false},
      {"a word after the last Wallsubset",
       {0},
       words({9}, 12, {5}),
       empty13 + "0000000005 \n",
       ".",
       false},
      {"fewer words than a Wallsubset",
       {8},
       words({9}, 3),
       "0000000009 0000000000 0000000000 0000000000 \n",
       "",
       false},
  };
  for (const WallsCase& c : cases) {
    SCOPED_TRACE(c.name);
    track::TrackImage im;
    im.sections.assign(c.table.begin(), c.table.end());
    im.walls.assign(c.walls.begin(), c.walls.end());
    testing_support::FormattedDump dump = format_text_dump(DumpKind::walls, "x.txt", "t.trk", im);
    std::size_t third = dump.text.view().find("values.\r\n");
    ASSERT_NE(third, std::string::npos);
    EXPECT_EQ(dump.text.view().substr(third + 9), crlf(c.expected));
    EXPECT_EQ(dump.console_text, std::string("Writing Wall data...") + c.dots);
    EXPECT_EQ(dump.follows_sections, c.follows);
  }
}

// Table and walls are drawn without regard to each other. Walls values stay between -1 and 5, so
// that a Wallsubset, at most 13 + 5 * 5 = 38 words, can still be whole within the 60 words of the
// longest walls.
TEST(WallsDump, EveryWordOnceWhateverTheTable) {
  // Whatever the table holds, the value fields are exactly the walls words.
  for (uint32_t seed = 0; seed < 300; ++seed) {
    track::TrackImage im;
    uint32_t x = seed * 2654435761u + 1;
    auto next = [&] { return x = x * 1103515245u + 12345u, static_cast<int32_t>(x >> 8); };
    im.sections.resize(seed % 5);
    for (auto& p : im.sections) p = (next() % 40) * 4 * ((seed & 8) ? 1 : -1);
    im.walls.resize(seed % 61);
    for (auto& w : im.walls) w = next() % 7 - 1;
    const std::string text(format_text_dump(DumpKind::walls, "x", "t", im).text.view());
    track::Words seen;
    std::size_t pos = text.find("values.\r\n") + 9;
    while (pos < text.size()) {
      std::size_t eol = text.find("\r\n", pos);
      std::string line = text.substr(pos, eol - pos);
      pos = eol + 2;
      if (line.rfind("Wallsubset#", 0) == 0 || line.empty()) continue;
      // A space ends every field, the last of a line too, so the search finds one each time and f
      // stops exactly at the line's end.
      for (std::size_t f = 0; f < line.size();) {
        std::size_t sp = line.find(' ', f);
        seen.push_back(std::stoi(line.substr(f, sp - f)));
        f = sp + 1;
      }
    }
    EXPECT_EQ(seen, im.walls) << "seed " << seed;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  }
}

// Wallsubset numbers past 9,999 and fields of the widest kind (a minus sign
// and ten digits), over many pieces of the writer's buffer: every line
// whole, as printf gives it.
TEST(WallsDump, WidestFieldsAndFiveDigitWallsubsetNumbers) {
  constexpr std::size_t kSubsets = 10002;
  constexpr std::size_t kWords = track::kWallsubsetFixedWords + track::kWallRecordWords;
  track::TrackImage im;
  const auto one_record = static_cast<int32_t>(0x80000001u);  // low 16 bits: 1
  std::string expected;
  char field[16];
  for (std::size_t s = 0; s < kSubsets; ++s) {
    im.sections.push_back(static_cast<int32_t>(s * kWords * 4));
    expected += "\r\nWallsubset#" + std::to_string(s) + "\r\n";
    for (std::size_t k = 0; k < kWords; ++k) {
      // INT32_MIN has 0 in its low 16 bits and would count no records. The count word is therefore
      // -2147483647, which counts one and still prints at full width.
      const int32_t word = k == track::kWallsubsetFixedWords - 1 ? one_record : INT32_MIN;
      im.walls.push_back(word);
      std::snprintf(field, sizeof field, "%10.10ld ", static_cast<long>(word));
      expected += field;
      // Lines end after 3, 6 and 4 fixed words and after the 5 words of the record.
      if (k == 2 || k == 8 || k == 12 || k == kWords - 1) expected += "\r\n";
    }
  }
  const std::string text(format_text_dump(DumpKind::walls, "x", "t", im).text.view());
  const std::size_t third = text.find("values.\r\n");
  ASSERT_NE(third, std::string::npos);
  const std::string body = text.substr(third + 9);
  EXPECT_EQ(body.size(), expected.size());
  // The texts run to over two megabytes, so a failure shows just 40 bytes from the first
  // difference. That position is never past the end of either text, so substr cannot throw.
  const auto differ = std::mismatch(body.begin(), body.end(), expected.begin(), expected.end());
  const auto at = static_cast<std::size_t>(differ.first - body.begin());
  EXPECT_EQ(body.substr(at, 40), expected.substr(at, 40)) << "at byte " << at;
  EXPECT_NE(text.find("\r\nWallsubset#10001\r\n-2147483648 "), std::string::npos);
}

TEST(WallsDump, WallsubsetLinesAreWhereTheHeadingsStand) {
  const track::TrackImage image = testing_support::TrackBuilder()
                                      .section(testing_support::wallsubset(7, 2))
                                      .section(testing_support::wallsubset(8, 0))
                                      .section(testing_support::wallsubset(9, 3))
                                      .image();
  const std::string text(format_text_dump(DumpKind::walls, "x", "t", image).text.view());
  std::vector<std::size_t> headings;
  std::size_t line = 1;
  for (std::size_t pos = 0; pos < text.size(); ++line) {
    if (text.compare(pos, 11, "Wallsubset#") == 0) headings.push_back(line);
    pos = text.find("\r\n", pos) + 2;
  }
  EXPECT_EQ(track::walls_lines(track::walls_structure(image.walls, image.sections)).headings,
            headings);
  EXPECT_EQ(headings.size(), 3U);
  EXPECT_EQ(track::row_line(0), 4U);
}

TEST(DumpHeadings, LineTwoNamesTheTrackAsTyped) {
  track::TrackImage im;
  const std::string text(
      format_text_dump(DumpKind::elevation, "elevdat.txt", "TRACKS\\DEMO.TRK", im).text.view());
  EXPECT_EQ(text, crlf("Quobrin version 1.0F Release\n"
                       "Data elevdat.txt for TRACKS\\DEMO.TRK. Release copy.\n"
                       "Refer to txt file for meaning of values.\n"));
}

}  // namespace
