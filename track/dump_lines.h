// Where each thing stands in the dumps, as lines from 1, written once for
// the writer, the comparison and the page's line maps. After the three
// heading lines a dump of rows holds one row a line; wallsdat.txt holds, for
// each whole Wallsubset, an empty line, its Wallsubset# line, its 13 words on
// three lines (kFixedWordsOnLines) and a line per record, then the words that
// fill no whole Wallsubset, five to a line.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "track/dump_kinds.h"
#include "track/walls.h"

namespace track {

// How many of a Wallsubset's 13 words stand on each of its three lines.
inline constexpr std::array<int, 3> kFixedWordsOnLines = {3, 6, 4};
static_assert(kFixedWordsOnLines[0] + kFixedWordsOnLines[1] + kFixedWordsOnLines[2] ==
              kWallsubsetFixedWords);

// The line of row `row` (from 0) of a dump of rows.
inline std::size_t row_line(std::size_t row) {
  return kDumpHeadingLines + 1 + row;
}

// What the decoder writes between the last digit of a row and the first of
// the next row's label: the space after each value of a row of several, the
// line end, and the space before a label where the dump has one.
inline std::string_view row_break(const DumpLayout& dump) {
  if (dump.per_row == 1) return dump.label_space ? "\r\n " : "\r\n";
  return dump.label_space ? " \r\n " : " \r\n";
}

// A Wallsubset's heading as the decoder writes it: an empty line, then
// "Wallsubset#" and the number; and all that stands between the last digit
// of a Wallsubset and that number (the space and line end of its last line
// first).
inline constexpr std::string_view kWallsubsetHeading = "\r\nWallsubset#";
inline constexpr std::string_view kBetweenWallsubsets = " \r\n\r\nWallsubset#";

// Under a Wallsubset# line on `heading_line`: the line of its word `word`
// (from 1), and of its record `record` (from 0).
inline std::size_t fixed_word_line(std::size_t heading_line, std::size_t word) {
  const std::size_t first_line_ends = kFixedWordsOnLines[0];
  const std::size_t second_line_ends = first_line_ends + kFixedWordsOnLines[1];
  return heading_line + 1 + (word > first_line_ends) + (word > second_line_ends);
}
inline std::size_t record_line(std::size_t heading_line, std::size_t record) {
  return heading_line + kFixedWordsOnLines.size() + 1 + record;
}

struct WallsLines {
  std::vector<std::size_t> headings;  // the Wallsubset# line of each whole Wallsubset
  std::size_t rest;                   // the first line of the words that fill none
};
WallsLines walls_lines(const WallsStructure& structure);

}  // namespace track
