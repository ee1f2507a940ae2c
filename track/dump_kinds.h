// The five text dumps of a track, as the decoder writes them and the encoder
// reads them back, in the order both go through them:
//
//   line 1   Quobrin version 1.0F Release
//   line 2   Data <dump file> for <track file as typed>. Release copy.
//   line 3   the kind's heading
//   body     headrdat.txt  " 000 0000000001"       one row per header word
//            sctndat.txt   "000 0000000000"        one row per trksectionptr entry
//            elevdat.txt   "0000000000 " + 8 value fields per row
//            grassdat.txt  "000 " + 3 value fields (at start, at end, surface type)
//            wallsdat.txt  per Wallsubset: an empty line, "Wallsubset#s", value
//                          lines of 3, 6 and 4 fields, then 5 fields per record
//
// A row starts with its label, the row's number zero-filled. A value field
// is "%10.10ld " (at least ten digits, a minus sign in front of a negative
// word, one trailing space); a row of one value has no trailing space. Every
// line ends in CR LF.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/formatted.h"
#include "track/track_image.h"

namespace track {

enum class DumpKind { header, sections, elevation, grass, walls };

inline constexpr int kDumpHeadingLines = 3;

// Line 2: these three around the dump's file name and the track file name.
inline constexpr const char* kDataLineStart = "Data ";
inline constexpr const char* kDataLineFor = " for ";
inline constexpr const char* kDataLineEnd = ". Release copy.";

struct DumpLayout {
  DumpKind kind;
  const char* file_name;
  const char* heading;       // line 3
  const char* console_text;  // the decoder's console line between "...." and "done"
  bool label_space;          // a space before each row label
  int label_width;           // digits of a row label
  int per_row;               // values per row; the walls have a layout of their own
  Words TrackImage::*array;  // the words dumped; none for the header
  const char* block;         // the track file's block of those words, in messages
};

inline constexpr std::array<DumpLayout, 5> kDumps{{
    {DumpKind::header, "headrdat.txt", "Refer to txt file for meaning of values.",
     "Writing header data...", true, 3, 1, nullptr, "header"},
    {DumpKind::sections, "sctndat.txt", "Byteoffset position of walldatsubsets .",
     "Writing sctn pointer data...", false, 3, 1, &TrackImage::sections, "trksectionptr table"},
    {DumpKind::elevation, "elevdat.txt", "Refer to txt file for meaning of values.",
     "Writing elevation data..", false, 10, kElevationRowWords, &TrackImage::elevation,
     "elevation data"},
    {DumpKind::grass, "grassdat.txt", "Ref#, At Start, At End, Surface type.",
     "Writing grass data...", false, 3, kGrassRecordWords, &TrackImage::grass, "grass data"},
    {DumpKind::walls, "wallsdat.txt", "Refer to txt file for meaning of values.",
     "Writing Wall data...", false, 0, kWallRecordWords, &TrackImage::walls, "walls data"},
}};

inline constexpr const DumpLayout& dump_layout(DumpKind kind) {
  return kDumps[static_cast<std::size_t>(kind)];
}

// The line after a block's allocation failure when the block holds more
// words than the decoder reads into one array.
inline std::string block_limit_line(const DumpLayout& dump, int64_t words) {
  return platform::formatted("The %s holds %lld words; a block holds at most %d.\n", dump.block,
                             static_cast<long long>(words), kDecoderArrayLimit);
}

// The words of the image that a dump of this kind shows.
inline std::span<const int32_t> dump_words(const DumpLayout& dump, const TrackImage& image) {
  if (dump.array == nullptr) return image.header.word;
  return image.*dump.array;
}

}  // namespace track
