#include "encoder/track_encoder.h"

#include <new>
#include <vector>

#include "encoder/dump_readers.h"
#include "track/track_format.h"
#include "track/word.h"

namespace encoder {
namespace {

using track::signed16;

// A request of 65,536 bytes or more is refused, so is every negative count.
constexpr int kArrayLimit = 16383;

class Arrays {
 public:
  explicit Arrays(std::size_t memory_limit) : memory_left_(memory_limit) {}

  // Zero-filled `count` words, or false when they cannot be had.
  bool allocate(std::vector<int32_t>& array, int count) {
    if (count < 0 || count > kArrayLimit) return false;
    const std::size_t bytes = static_cast<std::size_t>(count) * 4;
    if (bytes > memory_left_) return false;
    try {
      array.assign(static_cast<std::size_t>(count), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    memory_left_ -= bytes;
    return true;
  }

 private:
  std::size_t memory_left_;
};

// The header's counts as the encoder takes them: 16-bit and signed.
struct EncoderCounts {
  int sections;        // S
  int elevation;       // 8 x S x W
  int elevation_rows;  // S x W, of the low 16 bits of each
  int grass;           // word 5 / 4
  int grass_rows;      // word 5 / 12
  int walls;           // word 6 / 4
};

EncoderCounts encoder_counts(const track::TrackHeader& h) {
  const uint32_t s = track::low16(track::wrap(h.section_count()));
  const uint32_t w = track::low16(track::wrap(h.widthtype()));
  return EncoderCounts{
      signed16(track::wrap(h.section_count())),
      signed16(track::elevation_words(h)),
      signed16(s * w),
      signed16(static_cast<uint32_t>(h.grass_bytes() / 4)),
      signed16(static_cast<uint32_t>(h.grass_bytes() / 12)),
      signed16(static_cast<uint32_t>(h.walls_bytes() / 4)),
  };
}

int at_least_zero(int n) {
  return n > 0 ? n : 0;
}

void append_words(platform::Bytes& out, const int32_t* words, std::size_t n) {
  auto* p = reinterpret_cast<unsigned char*>(out.room(4 * n));
  for (std::size_t k = 0; k < n; ++k, p += 4) track::store_word(p, words[k]);
  out.commit(4 * n);
}

std::string mismatch_warnings(const track::TrackImage& image, const WallsRead& walls) {
  std::string out;
  const int32_t word6 = image.header.walls_bytes();
  const int64_t held = 4 * static_cast<int64_t>(walls.walls_word_count);
  if (held != word6) {
    out += "WARNING: header word 6 is " + std::to_string(word6) + " but the Wallsubsets hold " +
           std::to_string(held) + " bytes.\n";
  }
  int differing = 0;
  for (std::size_t s = 0; s < walls.subset_offsets.size(); ++s) {
    if (image.sections[s] == walls.subset_offsets[s]) continue;
    if (++differing <= 10) {
      out += "WARNING: trksectionptr entry " + std::to_string(s) + " is " +
             std::to_string(image.sections[s]) + " but Wallsubset " + std::to_string(s) +
             " starts at byte " + std::to_string(walls.subset_offsets[s]) + ".\n";
    }
  }
  if (differing > 10) {
    out += "WARNING: " + std::to_string(differing - 10) + " more trksectionptr entries differ.\n";
  }
  return out;
}

class Run {
 public:
  Run(const DumpFiles& files, std::size_t memory_limit) : files_(files), arrays_(memory_limit) {}

  // The run's steps in order; the first that fails leaves its message.
  Encoding encode() {
    if (!open(0) || !read(read_header_dump(*text_, image_.header))) return finish();
    const EncoderCounts c = encoder_counts(image_.header);

    if (!allocate(image_.sections, c.sections,
                  "Failed to allocate memory to trksectionptr array\n") ||
        !open(1) || !read(read_section_dump(*text_, image_.sections))) {
      return finish();
    }
    if (!allocate(image_.elevation, c.elevation, "Failed to allocate memory to elevation array\n",
                  8 * at_least_zero(c.elevation_rows)) ||
        !open(2) || !read(read_elevation_dump(*text_, image_.elevation, c.elevation_rows))) {
      return finish();
    }
    if (!allocate(image_.grass, c.grass, "Failed to allocate memory to grass array\n",
                  3 * at_least_zero(c.grass_rows)) ||
        !open(3) || !read(read_grass_dump(*text_, image_.grass, c.grass_rows))) {
      return finish();
    }
    if (!allocate(image_.walls, c.walls, "Failed to allocate memory to walls array\n") ||
        !open(4)) {
      return finish();
    }
    out_.progress += "Writing NEWTRACK.trk File...\n";
    if (!read(read_walls_dump(*text_, image_.walls, c.sections, image_.header.walls_bytes(),
                              walls_))) {
      return finish();
    }
    out_.progress += mismatch_warnings(image_, walls_);
    out_.track = track_bytes();
    return finish();
  }

 private:
  bool open(std::size_t k) {
    if (!files_[k]) {
      out_.failure = std::string("Can not open ") + kDumpFileNames[k] + ".\n";
      return false;
    }
    out_.progress += std::string("Opening ") + kDumpFileNames[k] + "....OK.\n";
    text_.emplace(kDumpFileNames[k], *files_[k]);
    return true;
  }

  bool read(Failure f) {
    out_.failure = std::move(f);
    return !out_.failure;
  }

  Encoding finish() { return std::move(out_); }

  // `needed` is how many words the array's reader will fill: a count reduced
  // to 16 bits may come out smaller, and then the array cannot serve.
  bool allocate(std::vector<int32_t>& array, int count, const char* failure, int needed = 0) {
    if (needed <= count && arrays_.allocate(array, count)) return true;
    out_.failure = failure;
    return false;
  }

  platform::Bytes track_bytes() const {
    platform::Bytes bytes;
    bytes.reserve(4 * (track::kHeaderWords + image_.sections.size() + image_.elevation.size() +
                       image_.grass.size() + static_cast<std::size_t>(walls_.walls_word_count)));
    append_words(bytes, image_.header.word.data(), track::kHeaderWords);
    append_words(bytes, image_.sections.data(), image_.sections.size());
    append_words(bytes, image_.elevation.data(), image_.elevation.size());
    append_words(bytes, image_.grass.data(), image_.grass.size());
    append_words(bytes, image_.walls.data(), static_cast<std::size_t>(walls_.walls_word_count));
    return bytes;
  }

  const DumpFiles& files_;
  Arrays arrays_;
  Encoding out_;
  std::optional<DumpText> text_;
  track::TrackImage image_;
  WallsRead walls_;
};

}  // namespace

Encoding encode_track(const DumpFiles& files, std::size_t memory_limit) {
  return Run(files, memory_limit).encode();
}

}  // namespace encoder
