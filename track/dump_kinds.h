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
#include <vector>

#include "base/formatted.h"
#include "track/track_image.h"

namespace track {

enum class DumpKind { header, sections, elevation, grass, walls };

inline constexpr int kDumpHeadingLines = 3;

// Line 2: these three around the dump's file name and the track file name.
inline constexpr const char* kDataLineStart = "Data ";
inline constexpr const char* kDataLineFor = " for ";
inline constexpr const char* kDataLineEnd = ". Release copy.";

// How many dumps a track has: one per kind.
inline constexpr std::size_t kDumpCount = 5;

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
  // The four arrays only: the decoder's console line once the block is
  // read, of its count of words, and each program's failure when the array
  // cannot be had.
  std::string (*read_line)(unsigned count);
  const char* decoder_failure;
  const char* encoder_failure;
  const char* about;  // what the dump holds, in a sentence's middle (the web page's tabs)
};

inline constexpr std::array<DumpLayout, kDumpCount> kDumps{{
    {.kind = DumpKind::header,
     .file_name = "headrdat.txt",
     .heading = "Refer to txt file for meaning of values.",
     .console_text = "Writing header data...",
     .label_space = true,
     .label_width = 3,
     .per_row = 1,
     .array = nullptr,
     .block = "header",
     .read_line = nullptr,
     .decoder_failure = nullptr,
     .encoder_failure = nullptr,
     .about = "the 17 header words (word 3 is the Widthtype, word 4 the section count, word 5 the "
              "grass length and word 6 the walls length, both in bytes)"},
    {.kind = DumpKind::sections,
     .file_name = "sctndat.txt",
     .heading = "Byteoffset position of walldatsubsets .",
     .console_text = "Writing sctn pointer data...",
     .label_space = false,
     .label_width = 3,
     .per_row = 1,
     .array = &TrackImage::sections,
     .block = "trksectionptr table",
     .read_line =
         [](unsigned n) { return platform::formatted("Tracksection has %u pointers.\n", n); },
     .decoder_failure = "Failed to allocate memory to trksectionptr data\n",
     .encoder_failure = "Failed to allocate memory to trksectionptr array\n",
     .about = "the trksectionptr table: the byte offset of each section's Wallsubset"},
    {.kind = DumpKind::elevation,
     .file_name = "elevdat.txt",
     .heading = "Refer to txt file for meaning of values.",
     .console_text = "Writing elevation data..",
     .label_space = false,
     .label_width = 10,
     .per_row = kElevationRowWords,
     .array = &TrackImage::elevation,
     .block = "elevation data",
     .read_line =
         [](unsigned n) {
           return platform::formatted("ELEVATION data len is :%u long bytes or %u sections.\n", n,
                                      n / 24);
         },
     .decoder_failure = "Failed to allocate memory to elevation data.\n",
     .encoder_failure = "Failed to allocate memory to elevation array\n",
     .about = "the elevation data, rows of 8 words"},
    {.kind = DumpKind::grass,
     .file_name = "grassdat.txt",
     .heading = "Ref#, At Start, At End, Surface type.",
     .console_text = "Writing grass data...",
     .label_space = false,
     .label_width = 3,
     .per_row = kGrassRecordWords,
     .array = &TrackImage::grass,
     .block = "grass data",
     .read_line =
         [](unsigned n) {
           return platform::formatted("GRASS data len is 0x%X or %u long bytes.\n", n, n);
         },
     .decoder_failure = "Failed to allocate memory to Grass data.\n",
     .encoder_failure = "Failed to allocate memory to grass array\n",
     .about = "the grass data, rows of 3 words: at start, at end, surface type"},
    {.kind = DumpKind::walls,
     .file_name = "wallsdat.txt",
     .heading = "Refer to txt file for meaning of values.",
     .console_text = "Writing Wall data...",
     .label_space = false,
     .label_width = 0,
     .per_row = kWallRecordWords,
     .array = &TrackImage::walls,
     .block = "walls data",
     .read_line =
         [](unsigned n) {
           return platform::formatted("WALLS Data len is 0x%X or %u long bytes.\n", n, n);
         },
     .decoder_failure = "Failed to allocate memory to WALLS data.\n",
     .encoder_failure = "Failed to allocate memory to walls array\n",
     .about = "the walls data, one Wallsubset per section: 13 words, the 13th being the number of "
              "5-word records that follow"},
}};

// The five dumps' file names, in kDumps order: the set the programs lock,
// replace as one and clean up after.
inline std::vector<std::string> dump_file_names() {
  std::vector<std::string> names;
  for (const DumpLayout& dump : kDumps) names.emplace_back(dump.file_name);
  return names;
}

inline constexpr const DumpLayout& dump_layout(DumpKind kind) {
  return kDumps[static_cast<std::size_t>(kind)];
}

// The line after a block's allocation failure when the block holds more
// words than the decoder reads into one array.
inline std::string block_limit_line(const DumpLayout& dump, int64_t words) {
  return platform::formatted("The %s holds %lld words; a block holds at most %d.\n", dump.block,
                             static_cast<long long>(words), kDecoderArrayLimit);
}

// A program's failure (`failure`, the dump's decoder_failure or
// encoder_failure) when the array of `words` cannot be had, followed by the
// limit's line when that is why.
inline std::string allocation_failure(const DumpLayout& dump, const char* failure, int64_t words) {
  return words > kDecoderArrayLimit ? failure + block_limit_line(dump, words)
                                    : std::string(failure);
}

// The words of the image that a dump of this kind shows.
inline std::span<const int32_t> dump_words(const DumpLayout& dump, const TrackImage& image) {
  if (dump.array == nullptr) return image.header.word;
  return image.*dump.array;
}

}  // namespace track
