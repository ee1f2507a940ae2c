/*
 * Formats the text dumps of a track image in memory by running the decoder's streaming writer into
 * a memory sink for each entry of track::kDumps, and hands them out as one set or as plain
 * strings.
 */
#include "tests/dump_set.h"

namespace testing_support {

FormattedDump format_text_dump(track::DumpKind kind, std::string_view text_file_name,
                               std::string_view track_file_name, const track::TrackImage& image) {
  platform::MemorySink sink;
  (void)decoder::stream_text_dump(kind, text_file_name, track_file_name, image, sink);
  // The sink's bytes are moved out here, so the streaming must be done before this line.
  FormattedDump out{decoder::describe_text_dump(kind, image), std::move(sink.bytes)};
  return out;
}

DumpSet format_dumps(const track::TrackImage& image, std::string_view track_file_name) {
  DumpSet set;
  std::size_t k = 0;
  for (const track::DumpLayout& layout : track::kDumps) {
    FormattedDump dump = format_text_dump(layout.kind, layout.file_name, track_file_name, image);
    set.follows_sections = set.follows_sections && dump.follows_sections;
    set.files[k++] = std::move(dump.text);
  }
  return set;
}

std::vector<std::string> dumps_of(const track::TrackImage& image,
                                  std::string_view track_file_name) {
  const DumpSet set = format_dumps(image, track_file_name);
  std::vector<std::string> out;
  // The strings hold their own copies, since set ends with this function.
  for (const auto& file : set.files) out.emplace_back(file->view());
  return out;
}

}  // namespace testing_support
