#include "encoder/track_encoder.h"

#include <algorithm>

#include "encoder/dump_readers.h"
#include "track/dump_kinds.h"
#include "track/walls.h"

namespace encoder {
namespace {

using track::DumpKind;

int at_least_zero(int n) {
  return n > 0 ? n : 0;
}

// Header word 6 and the table against the Wallsubsets as read.
std::string mismatch_warnings(const track::TrackImage& image) {
  std::string out;
  const int32_t word6 = image.header.walls_bytes();
  const int64_t held = 4 * static_cast<int64_t>(image.walls.size());
  if (held != word6) {
    out += "WARNING: header word 6 is " + std::to_string(word6) + " but the Wallsubsets hold " +
           std::to_string(held) + " bytes.\n";
  }
  const track::WallsStructure walls = track::walls_structure(image.walls, image.sections);
  int differing = 0;
  for (std::size_t s = 0; s < walls.subsets.size(); ++s) {
    const int64_t offset = 4 * static_cast<int64_t>(walls.subsets[s].start);
    if (image.sections[s] == offset) continue;
    if (++differing <= 10) {
      out += "WARNING: trksectionptr entry " + std::to_string(s) + " is " +
             std::to_string(image.sections[s]) + " but Wallsubset " + std::to_string(s) +
             " starts at byte " + std::to_string(offset) + ".\n";
    }
  }
  if (differing > 10) {
    out += "WARNING: " + std::to_string(differing - 10) + " more trksectionptr entries differ.\n";
  }
  return out;
}

class Run {
 public:
  Run(const DumpFiles& files, std::size_t memory_limit) : files_(files), budget_(memory_limit) {}

  // The run's steps in order; the first that fails leaves its message.
  Encoding encode() {
    track::TrackImage& im = image_;
    if (!open(DumpKind::header) || !read(read_header_dump(*text_, im.header))) return finish();
    const track::EncoderCounts c = track::encoder_counts(im.header);

    if (!allocate(im.sections, c.sections, "Failed to allocate memory to trksectionptr array\n",
                  c.sections) ||
        !open(DumpKind::sections) || !read(read_section_dump(*text_, im.sections))) {
      return finish();
    }
    if (!elevation_rows_fill(c) ||
        !allocate(im.elevation, c.elevation, "Failed to allocate memory to elevation array\n",
                  8 * at_least_zero(c.elevation_rows)) ||
        !open(DumpKind::elevation) ||
        !read(read_elevation_dump(*text_, im.elevation, c.elevation_rows))) {
      return finish();
    }
    if (!allocate(im.grass, c.grass, "Failed to allocate memory to grass array\n",
                  3 * at_least_zero(c.grass_rows)) ||
        !open(DumpKind::grass) || !read(read_grass_dump(*text_, im.grass, c.grass_rows))) {
      return finish();
    }
    // Only the walls words the reader stores are written out.
    if (!allocate(im.walls, c.walls, "Failed to allocate memory to walls array\n", c.walls) ||
        !open(DumpKind::walls)) {
      return finish();
    }
    out_.progress += "Writing NEWTRACK.trk File...\n";
    WallsRead walls;
    if (!read(read_walls_dump(*text_, im.walls, c.sections, im.header.walls_bytes(), walls))) {
      return finish();
    }
    im.walls.resize(static_cast<std::size_t>(walls.walls_word_count));
    out_.progress += mismatch_warnings(im);
    out_.track = track::track_bytes(im);
    return finish();
  }

 private:
  bool open(DumpKind kind) {
    const auto k = static_cast<std::size_t>(kind);
    const char* name = track::kDumps[k].file_name;
    if (!files_[k]) {
      out_.failure = files_[k].message_or(std::string("Can not open ") + name + ".\n");
      return false;
    }
    out_.progress += std::string("Opening ") + name + "....OK.\n";
    text_.emplace(name, *files_[k]);
    return true;
  }

  bool read(Failure f) {
    out_.failure = std::move(f);
    return !out_.failure;
  }

  Encoding finish() { return std::move(out_); }

  // The rows the elevation reader reads and the elevation count are both
  // reduced to 16 bits, and may disagree: words no row fills would be zeros.
  bool elevation_rows_fill(const track::EncoderCounts& c) {
    const int filled = 8 * at_least_zero(c.elevation_rows);
    if (filled >= c.elevation) return true;
    out_.failure = "headrdat.txt: header words 3 and 4 give " + std::to_string(c.elevation) +
                   " elevation words in 16 bits but " + std::to_string(filled / 8) +
                   " rows of 8 to read; this track can not be rebuilt as it is.\n";
    return false;
  }

  // `count` words, of which those from `filled` on are zeroed: `filled` is
  // how many words the array's reader will fill. A count reduced to 16 bits
  // may come out smaller, and then the array cannot serve.
  bool allocate(track::Words& array, int count, const char* failure, int filled) {
    if (filled <= count && budget_.reserve(array, count, track::kEncoderArrayLimit)) {
      array.resize(static_cast<std::size_t>(count));
      std::fill(array.begin() + filled, array.end(), 0);
      return true;
    }
    out_.failure = failure;
    return false;
  }

  const DumpFiles& files_;
  track::ArrayBudget budget_;
  Encoding out_;
  std::optional<DumpText> text_;
  track::TrackImage image_;
};

}  // namespace

Encoding encode_track(const DumpFiles& files, std::size_t memory_limit) {
  return Run(files, memory_limit).encode();
}

}  // namespace encoder
