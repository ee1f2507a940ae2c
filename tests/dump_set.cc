/*
 * Formats the text dumps of one track image in memory, in the order of track::kDumps.
 */
#include "tests/dump_set.h"

#include "decoder/text_dump.h"

namespace testing_support {

DumpSet format_dumps(const track::TrackImage& image, std::string_view track_file_name) {
  DumpSet set;
  std::size_t k = 0;
  for (const track::DumpLayout& layout : track::kDumps) {
    decoder::FormattedDump dump =
        decoder::format_text_dump(layout.kind, layout.file_name, track_file_name, image);
    // One dump that reports false makes the flag false for the whole set.
    set.follows_sections = set.follows_sections && dump.follows_sections;
    set.files[k++] = std::move(dump.text);
  }
  return set;
}

}  // namespace testing_support
