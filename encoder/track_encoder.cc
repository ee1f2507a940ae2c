#include "encoder/track_encoder.h"

#include <algorithm>
#include <memory>
#include <new>
#include <span>

#include "encoder/dump_readers.h"
#include "track/track_format.h"
#include "track/word.h"

namespace encoder {
namespace {

using track::signed16;

// A request of 65,536 bytes or more is refused, so is every negative count.
constexpr int kArrayLimit = 16383;

// One array of words. Not zero-filled when allocated: the readers fill it,
// and only the words no reader will reach are zeroed.
class WordArray {
 public:
  std::span<int32_t> words() const { return {words_.get(), size_}; }
  void allocate(std::size_t count) {
    words_.reset(new int32_t[count]);
    size_ = count;
  }

 private:
  std::unique_ptr<int32_t[]> words_;
  std::size_t size_ = 0;
};

class Arrays {
 public:
  explicit Arrays(std::size_t memory_limit) : memory_left_(memory_limit) {}

  // `count` words, of which those from `filled` on are zeroed, or false when
  // they cannot be had.
  bool allocate(WordArray& array, int count, int filled) {
    if (count < 0 || count > kArrayLimit) return false;
    const std::size_t bytes = static_cast<std::size_t>(count) * 4;
    if (bytes > memory_left_) return false;
    try {
      array.allocate(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
      return false;
    }
    const std::span<int32_t> words = array.words();
    std::fill(words.begin() + filled, words.end(), 0);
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

void append_words(platform::Bytes& out, std::span<const int32_t> words) {
  track::store_words(reinterpret_cast<unsigned char*>(out.room(4 * words.size())), words.data(),
                     words.size());
  out.commit(4 * words.size());
}

std::string mismatch_warnings(const track::TrackHeader& header, std::span<const int32_t> sections,
                              const WallsRead& walls) {
  std::string out;
  const int32_t word6 = header.walls_bytes();
  const int64_t held = 4 * static_cast<int64_t>(walls.walls_word_count);
  if (held != word6) {
    out += "WARNING: header word 6 is " + std::to_string(word6) + " but the Wallsubsets hold " +
           std::to_string(held) + " bytes.\n";
  }
  int differing = 0;
  for (std::size_t s = 0; s < walls.subset_offsets.size(); ++s) {
    if (sections[s] == walls.subset_offsets[s]) continue;
    if (++differing <= 10) {
      out += "WARNING: trksectionptr entry " + std::to_string(s) + " is " +
             std::to_string(sections[s]) + " but Wallsubset " + std::to_string(s) +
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
    if (!open(0) || !read(read_header_dump(*text_, header_))) return finish();
    const EncoderCounts c = encoder_counts(header_);

    if (!allocate(sections_, c.sections, "Failed to allocate memory to trksectionptr array\n",
                  c.sections) ||
        !open(1) || !read(read_section_dump(*text_, sections_.words()))) {
      return finish();
    }
    if (!elevation_rows_fill(c) ||
        !allocate(elevation_, c.elevation, "Failed to allocate memory to elevation array\n",
                  8 * at_least_zero(c.elevation_rows)) ||
        !open(2) || !read(read_elevation_dump(*text_, elevation_.words(), c.elevation_rows))) {
      return finish();
    }
    if (!allocate(grass_, c.grass, "Failed to allocate memory to grass array\n",
                  3 * at_least_zero(c.grass_rows)) ||
        !open(3) || !read(read_grass_dump(*text_, grass_.words(), c.grass_rows))) {
      return finish();
    }
    // Only the walls words the reader stores are written out.
    if (!allocate(walls_, c.walls, "Failed to allocate memory to walls array\n", c.walls) ||
        !open(4)) {
      return finish();
    }
    out_.progress += "Writing NEWTRACK.trk File...\n";
    if (!read(read_walls_dump(*text_, walls_.words(), c.sections, header_.walls_bytes(),
                              walls_read_))) {
      return finish();
    }
    out_.progress += mismatch_warnings(header_, sections_.words(), walls_read_);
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

  // The rows the elevation reader reads and the elevation count are both
  // reduced to 16 bits, and may disagree: words no row fills would be zeros.
  bool elevation_rows_fill(const EncoderCounts& c) {
    const int filled = 8 * at_least_zero(c.elevation_rows);
    if (filled >= c.elevation) return true;
    out_.failure = "headrdat.txt: header words 3 and 4 give " + std::to_string(c.elevation) +
                   " elevation words in 16 bits but " + std::to_string(filled / 8) +
                   " rows of 8 to read; this track can not be rebuilt as it is.\n";
    return false;
  }

  // `filled` is how many words the array's reader will fill: a count reduced
  // to 16 bits may come out smaller, and then the array cannot serve.
  bool allocate(WordArray& array, int count, const char* failure, int filled) {
    if (filled <= count && arrays_.allocate(array, count, filled)) return true;
    out_.failure = failure;
    return false;
  }

  platform::Bytes track_bytes() const {
    const std::span<const int32_t> blocks[] = {
        header_.word,
        sections_.words(),
        elevation_.words(),
        grass_.words(),
        walls_.words().first(static_cast<std::size_t>(walls_read_.walls_word_count)),
    };
    std::size_t words = 0;
    for (const auto& block : blocks) words += block.size();
    platform::Bytes bytes;
    bytes.reserve(4 * words);
    for (const auto& block : blocks) append_words(bytes, block);
    return bytes;
  }

  const DumpFiles& files_;
  Arrays arrays_;
  Encoding out_;
  std::optional<DumpText> text_;
  track::TrackHeader header_;
  WordArray sections_, elevation_, grass_, walls_;
  WallsRead walls_read_;
};

}  // namespace

Encoding encode_track(const DumpFiles& files, std::size_t memory_limit) {
  return Run(files, memory_limit).encode();
}

}  // namespace encoder
