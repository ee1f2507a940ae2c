// Formats the five text dump files of a track (see track/dump_kinds.h) for
// people to edit and for the encoder to read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "track/dump_kinds.h"
#include "track/track_image.h"
#include "track/walls.h"

namespace decoder {

inline constexpr const char* kVersion = "1.0F Release";

// What is said of one dump, beside its text.
struct DumpDescription {
  std::string console_text;  // what the console line shows between "...." and "done"
  // Walls only: the walls follow the trksectionptr table (track/walls.h);
  // otherwise the dump does not encode back.
  bool follows_sections = true;
  // Walls only: their Wallsubsets, found once for the console line and the
  // text alike.
  std::shared_ptr<const track::WallsStructure> walls;
};

// One dump's console text and, for the walls, whether they follow the table.
DumpDescription describe_text_dump(track::DumpKind kind, const track::TrackImage& image);

// The text of one dump of the words of the kind's array (the 17 header
// words for the header), all that the decoder read, handed to `sink` a
// piece at a time as it is made, so that a file is written without holding
// the dump whole; false when the sink failed. The walls are laid out by
// `walls` when given (describe_text_dump's), else by their own look.
bool stream_text_dump(track::DumpKind kind, std::string_view text_file_name,
                      std::string_view track_file_name, const track::TrackImage& image,
                      platform::ByteSink& sink, const track::WallsStructure* walls = nullptr);

}  // namespace decoder
