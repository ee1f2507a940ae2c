// What differs between two tracks, in the terms of their five dumps, in the
// order of the dumps: `headrdat.txt word 6: 124 -> 144`, `sctndat.txt entry
// 1: 72 -> 92`, `elevdat.txt row 3 value 5: 4 -> 250`, `grassdat.txt row 7
// added: 5 40 2`, `wallsdat.txt Wallsubset 1 record 1 added: 10 20 30 40
// 50`, `wallsdat.txt Wallsubset 0 word 4: 300 -> 301`.
//
// What the dumps label (header words, entries, rows, Wallsubsets) is named
// by its label, from 0; what they do not (a value in a row, a word or a
// record of a Wallsubset) is counted from 1. A changed or added row carries
// its label in NEW, a removed one its label in OLD, so that the lines, read
// in order, turn OLD's dumps into NEW's.
//
// Three or more trksectionptr entries in a row that moved by one amount are
// one line, `sctndat.txt entries 2 to 9: each +20`, at the first entry's
// lines. Header words 5 and 6 follow the grass and the walls they measure.
//
// Header words, trksectionptr entries, elevation rows and Wallsubsets stand
// for sections and are compared in order; those beyond the shorter track
// (another section count or Widthtype) are added or removed at the end.
// Grass rows and the records of a Wallsubset are compared in order when
// both have as many; otherwise the rows added or removed are found as such,
// where they leave the fewest values changed. The walls words that fill no
// whole Wallsubset are compared word by word, and the bytes after the walls
// data by their count and content.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "decoder/decode.h"
#include "track/dump_kinds.h"

namespace decoder {

struct Difference {
  std::optional<track::DumpKind> dump;  // nothing for the bytes after the walls data
  std::size_t old_line = 0;             // its line in OLD's dump, from 1; 0 when not there
  std::size_t new_line = 0;             // its line in NEW's dump, from 1; 0 when not there
  std::string text;                     // the line, without a line end
};

struct TrackComparison {
  // When a track cannot be read: the decoder's messages, each line after
  // the track's name ("old.trk: Can not open old.trk.").
  std::optional<std::string> failure;
  std::vector<Difference> differences;  // in the order of the dumps

  // As cmp gives it: 0 the same, 1 different, 2 a track cannot be read.
  int status() const { return failure ? 2 : differences.empty() ? 0 : 1; }
};

TrackComparison compare_tracks(const DecodeInput& old_track, const DecodeInput& new_track);

// quobrin --compare's console text: at most this many lines of differences,
// then a line that counts the rest; with `all` (--all) every line.
inline constexpr std::size_t kMostDifferenceLines = 200;
std::string comparison_text(const TrackComparison& comparison, bool all = false);

}  // namespace decoder
