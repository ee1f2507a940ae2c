#include "decoder/track_reader.h"

#include <algorithm>
#include <cstddef>

#include "base/formatted.h"
#include "track/dump_kinds.h"
#include "track/word.h"

namespace decoder {
namespace {

// The read buffer: one word shared by the reads of all five blocks. A word
// cut short by the end of the file replaces only the buffer's low bytes.
class WordSource {
 public:
  explicit WordSource(std::string_view file) : file_(file) {}

  // Fills `out` with n words; its room for them is already allocated.
  void read(track::Words& out, std::size_t n) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(file_.data());
    out.clear();
    if (!ended_) {
      const std::size_t whole = std::min(n, (file_.size() - pos_) / 4);
      const unsigned char* from = bytes + pos_;
      out.resize(whole);
      for (std::size_t k = 0; k < whole; ++k) out[k] = track::load_word(from + 4 * k);
      pos_ += 4 * whole;
      if (whole > 0) buffer_ = out.back();
    }
    if (out.size() < n && !ended_) {
      auto u = static_cast<uint32_t>(buffer_);
      for (int b = 0; pos_ < file_.size(); ++b, ++pos_) {
        u = (u & ~(0xFFu << (8 * b))) | static_cast<uint32_t>(bytes[pos_]) << (8 * b);
      }
      buffer_ = static_cast<int32_t>(u);
      ended_ = true;
    }
    out.resize(n, buffer_);
  }

  std::size_t position() const { return pos_; }
  bool ended() const { return ended_; }

 private:
  std::string_view file_;
  std::size_t pos_ = 0;
  int32_t buffer_ = 0;
  bool ended_ = false;
};

// Allocates the array within the decoder's limits and fills it from the file.
bool read_array(WordSource& source, track::ArrayBudget& budget, track::Words& array,
                uint16_t count) {
  if (!budget.reserve(array, count, track::kDecoderArrayLimit)) return false;
  source.read(array, count);
  return true;
}

// 8 x S x W in full, which may lie beyond 64 bits: S x W fits, and its
// decimal digits are multiplied by 8.
std::string eight_times(int64_t product) {
  const uint64_t magnitude =
      product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
  std::string digits = std::to_string(magnitude);
  unsigned carry = 0;
  for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
    const unsigned v = static_cast<unsigned>(*d - '0') * 8 + carry;
    *d = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  if (carry != 0) digits.insert(digits.begin(), static_cast<char>('0' + carry));
  return (product < 0 ? "-" : "") + digits;
}

// One line for each count whose rule, computed in full, gives another value
// than its low 16 bits: the block was read by the 16-bit count. When the
// counts still rebuild the track as it is, the line says how the header is
// read; otherwise that dravolt cannot rebuild it from the dumps.
void warn_of_wrapped_counts(const track::TrackHeader& h, const track::TrackCounts& c,
                            platform::Report& report) {
  const int64_t sections = h.section_count();
  const int64_t product = sections * h.widthtype();
  constexpr int64_t kEightTimesFits = int64_t{1} << 59;
  const bool elevation_wraps =
      product > kEightTimesFits || product < -kEightTimesFits || 8 * product != c.elevation;
  struct Count {
    const char* read;     // the count wraps, and the track rebuilds as it is
    const char* unbuilt;  // the count wraps, and the track does not rebuild
    bool wraps;
    std::string full;
    uint16_t held;
  } counts[] = {
      {"header word 4 is %s; its low 16 bits, %u, are read.",
       "the trksectionptr count is %s in full but %u in 16 bits; this track will not "
       "rebuild as it is.",
       sections != c.sections, std::to_string(sections), c.sections},
      {"header words 3 and 4 give %s elevation words; the low 16 bits, %u, are read.",
       "the elevation count is %s in full but %u in 16 bits; this track will not "
       "rebuild as it is.",
       elevation_wraps, eight_times(product), c.elevation},
      {"header word 5 gives %s grass words; the low 16 bits, %u, are read.",
       "the grass count is %s in full but %u in 16 bits; this track will not rebuild "
       "as it is.",
       h.grass_bytes() / 4 != c.grass, std::to_string(h.grass_bytes() / 4), c.grass},
      {"header word 6 gives %s walls words; the low 16 bits, %u, are read.",
       "the walls count is %s in full but %u in 16 bits; this track will not rebuild "
       "as it is.",
       h.walls_bytes() / 4 != c.walls, std::to_string(h.walls_bytes() / 4), c.walls},
  };
  const bool rebuilds = track::rebuilds_as_is(h);
  for (const Count& count : counts) {
    if (!count.wraps) continue;
    report.warn({platform::Severity::warning,
                 {},
                 0,
                 platform::formatted(rebuilds ? count.read : count.unbuilt, count.full.c_str(),
                                     unsigned{count.held})});
  }
}

// Header words 5 and 6 give the grass and walls lengths in whole words.
bool whole_words(const track::TrackHeader& header) {
  return header.grass_bytes() % 4 == 0 && header.walls_bytes() % 4 == 0;
}

// The length check's last line: the two lengths in full, which the
// checksum and the read position (both modulo 65,536) do not show.
std::string length_line(const track::TrackHeader& header, std::optional<int64_t> file_length) {
  const int64_t described = track::described_length(header);
  // Lengths that agree fail only where a block's length is not whole words.
  if (!whole_words(header) && (!file_length || *file_length == described)) {
    return "Header word 5 or 6 is not a multiple of 4. No text file was written.\n";
  }
  if (!file_length) {
    return platform::formatted(
        "The file is shorter than its header describes (%lld bytes). No text file was written.\n",
        static_cast<long long>(described));
  }
  return platform::formatted(
      "The file is %lld bytes long, but its header describes %lld bytes. No text file was "
      "written.\n",
      static_cast<long long>(*file_length), static_cast<long long>(described));
}

}  // namespace

TrackReading read_track(std::string_view file, std::string_view track_file_name,
                        std::size_t memory_limit, std::optional<int64_t> file_length) {
  TrackReading r;
  const std::string name(track_file_name);
  WordSource source(file);
  track::ArrayBudget budget(memory_limit);
  track::TrackImage& image = r.image;

  r.report.console = platform::formatted("Reading Header data for: %s. \n", name.c_str());
  track::Words header;
  source.read(header, track::kHeaderWords);
  std::copy(header.begin(), header.end(), image.header.word.begin());
  r.report.console += platform::formatted("Track Widthtype= %d. \n", image.header.widthtype());

  const track::TrackCounts c = track::decoder_counts(image.header);
  // Each array in file order, with its count of words.
  const struct {
    track::DumpKind kind;
    uint16_t count;
  } blocks[] = {{track::DumpKind::sections, c.sections},
                {track::DumpKind::elevation, c.elevation},
                {track::DumpKind::grass, c.grass},
                {track::DumpKind::walls, c.walls}};
  for (const auto& block : blocks) {
    const track::DumpLayout& dump = track::dump_layout(block.kind);
    if (!read_array(source, budget, image.*dump.array, block.count)) {
      r.report.fail(track::allocation_failure(dump, dump.decoder_failure, block.count));
      return r;
    }
    r.report.console += dump.read_line(block.count);
  }
  // A read that met the end of the file part way also fails: the checksum is
  // 16 bits, and a file short by 65,536 bytes would otherwise pass. So does a
  // header word 5 or 6 that is not whole words, even where the two make up
  // for each other in the checksum (-1 and 4 n + 1).
  const uint16_t checksum = track::length_checksum(r.image.header);
  const uint16_t end = track::low16(static_cast<uint32_t>(source.position()));
  if (checksum != end || source.ended() || !whole_words(r.image.header)) {
    r.report.fail(platform::formatted(
        "WARNING:\nFile length checksum error. DATA READ IS INCORRECT.\n"
        "Checksum for position of EOF is = 0x%X bytes  \n"
        "   while the file pointer is at 0x%X bytes at the end of the file read.\n%s",
        unsigned{checksum}, unsigned{end}, length_line(r.image.header, file_length).c_str()));
    return r;
  }
  warn_of_wrapped_counts(r.image.header, c, r.report);
  const auto end_of_walls = static_cast<int64_t>(source.position());
  if (file_length && *file_length > end_of_walls) {
    r.report.warn({platform::Severity::warning,
                   {},
                   0,
                   platform::formatted("%lld bytes after the walls data are not in the text files.",
                                       static_cast<long long>(*file_length - end_of_walls))});
  }
  r.report.console += platform::formatted("Closing %s file\n\n", name.c_str());
  return r;
}

}  // namespace decoder
