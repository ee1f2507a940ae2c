// Any bytes as a track file: through the length check and, when it passes,
// the five dumps in memory. A track whose header describes what was read and
// whose Wallsubsets fill the walls must then encode back to those bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "decoder/track_reader.h"
#include "encoder/track_encoder.h"
#include "tests/dump_set.h"
#include "track/walls.h"

namespace {

// Every count rule computed in full is its 16-bit count: the header
// describes exactly the words that were read.
bool header_in_range(const track::TrackHeader& h) {
  const int64_t s = h.section_count();
  if (s < 0 || s > track::kDecoderArrayLimit) return false;
  const int64_t elevation = 8 * s * h.widthtype();
  return elevation >= 0 && elevation <= track::kDecoderArrayLimit && h.grass_bytes() >= 0 &&
         h.grass_bytes() % 12 == 0 && h.grass_bytes() / 4 <= track::kDecoderArrayLimit &&
         h.walls_bytes() >= 0 && h.walls_bytes() % 4 == 0 &&
         h.walls_bytes() / 4 <= track::kDecoderArrayLimit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  decoder::TrackReading reading = decoder::read_track(file, "fuzz.trk");
  if (reading.report.failure) return 0;

  // The dumps rebuild the track whenever its record counts cover the walls
  // words exactly, whatever its table says.
  const track::TrackImage& im = reading.image;
  const track::WallsStructure walls = track::walls_structure(im.walls, im.sections);
  if (walls.subsets.size() != im.sections.size() || walls.covered() != im.walls.size() ||
      !header_in_range(im.header)) {
    return 0;
  }
  const testing_support::DumpSet dumps = testing_support::format_dumps(im, "fuzz.trk");

  encoder::Encoding encoding = encoder::encode_track(dumps.files);
  const auto length = static_cast<std::size_t>(track::described_length(reading.image.header));
  if (encoding.report.failure ||
      encoding.track.view() != std::string_view(file).substr(0, length)) {
    std::abort();
  }
  return 0;
}
