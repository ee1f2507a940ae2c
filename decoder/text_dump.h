// Formats the five text dump files of a track (see track/dump_kinds.h) for
// people to edit and for the encoder to read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "track/dump_kinds.h"
#include "track/track_image.h"
#include "track/walls.h"

namespace decoder {

inline constexpr const char* kVersion = "1.0F Release";

struct FormattedDump {
  platform::Bytes text;      // the file's bytes
  std::string console_text;  // what the console line shows between "...." and "done"
  // Walls only: the walls follow the trksectionptr table (track/walls.h);
  // otherwise the dump does not encode back.
  bool follows_sections = true;
};

// Formats one dump of the words of the kind's array (the 17 header words
// for the header), all that the decoder read.
FormattedDump format_text_dump(track::DumpKind kind, std::string_view text_file_name,
                               std::string_view track_file_name, const track::TrackImage& image);

// What format_text_dump gives but the text: its console text and, for the
// walls, whether they follow the table.
FormattedDump describe_text_dump(track::DumpKind kind, const track::TrackImage& image);

// The same text, handed to `sink` a piece at a time as it is made, so that
// a file is written without holding the dump whole; false when the sink
// failed.
bool stream_text_dump(track::DumpKind kind, std::string_view text_file_name,
                      std::string_view track_file_name, const track::TrackImage& image,
                      platform::ByteSink& sink);

// Where the dumps written here put things, as lines from 1: the line of row
// `row` (from 0) of a dump of rows, and of each whole Wallsubset's
// Wallsubset# line in wallsdat.txt.
inline std::size_t row_line(std::size_t row) {
  return track::kDumpHeadingLines + 1 + row;
}
std::vector<std::size_t> wallsubset_lines(const track::WallsStructure& structure);

// Under a Wallsubset# line on `heading_line`: the line of its word `word`
// (from 1; words 1 to 3, 4 to 9 and 10 to 13 each share a line), and of its
// record `record` (from 0), one to a line.
inline std::size_t fixed_word_line(std::size_t heading_line, std::size_t word) {
  return heading_line + 1 + (word > 3) + (word > 9);
}
inline std::size_t record_line(std::size_t heading_line, std::size_t record) {
  return fixed_word_line(heading_line, static_cast<std::size_t>(track::kWallsubsetFixedWords)) + 1 +
         record;
}

}  // namespace decoder
