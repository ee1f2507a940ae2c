// The five text dumps of a track image exactly as quobrin writes them, for
// tests, fuzz targets, seeds and benchmarks that need them in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "decoder/text_dump.h"
#include "encoder/track_encoder.h"
#include "track/track_image.h"

namespace testing_support {

struct DumpSet {
  encoder::DumpFiles files;      // headrdat.txt to wallsdat.txt, in track::kDumps order
  bool follows_sections = true;  // the walls dump follows the trksectionptr table
};

// One dump as quobrin writes it, made whole in memory, and what is said of it.
struct FormattedDump : decoder::DumpDescription {
  platform::Bytes text;
};
FormattedDump format_text_dump(track::DumpKind kind, std::string_view text_file_name,
                               std::string_view track_file_name, const track::TrackImage& image);

DumpSet format_dumps(const track::TrackImage& image, std::string_view track_file_name = "t.trk");

// The texts of the five dumps, in track::kDumps order.
std::vector<std::string> dumps_of(const track::TrackImage& image, std::string_view track_file_name);

}  // namespace testing_support
