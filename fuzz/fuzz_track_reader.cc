// Any bytes as a track file: through the length check and, when it passes,
// the five dumps in memory. Whether they encode back to the bytes they hold
// must be what track::rebuilds_as_is says of the header, as long as the
// Wallsubsets fill the walls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "decoder/track_reader.h"
#include "encoder/track_encoder.h"
#include "tests/dump_set.h"
#include "track/walls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  decoder::TrackReading reading = decoder::read_track(file, "fuzz.trk");
  if (reading.report.failure()) return 0;

  // The decoder says "will not rebuild" exactly when the counts say so.
  const track::TrackImage& im = reading.image;
  const bool rebuilds = track::rebuilds_as_is(im.header);
  if ((reading.report.console().find("will not rebuild") == std::string::npos) != rebuilds) {
    std::abort();
  }

  // When the record counts cover the walls words exactly, whatever the
  // table says, the dumps rebuild the bytes they hold exactly when the
  // counts say so.
  const track::WallsStructure walls = track::walls_structure(im.walls, im.sections);
  if (walls.subsets.size() != im.sections.size() || walls.covered() != im.walls.size()) return 0;
  const testing_support::DumpSet dumps = testing_support::format_dumps(im, "fuzz.trk");
  encoder::Encoding encoding = encoder::encode_track(dumps.files);
  const bool same =
      !encoding.report.failure() && encoding.track.view() == track::track_bytes(im).view();
  if (same != rebuilds) std::abort();
  return 0;
}
