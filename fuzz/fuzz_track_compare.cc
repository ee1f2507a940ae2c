// Any two byte strings as OLD.trk and NEW.trk: the input's first four bytes
// (little-endian) give the length of OLD, which the rest begins with. When both pass the length
// check: a track compared with itself shows no difference, two tracks differ exactly when their
// bytes do, the comparison either way has as many lines, and every line in a dump has its place
// there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "decoder/track_compare.h"

namespace {

decoder::TrackComparison compare(const std::string& a, const std::string& b) {
  return decoder::compare_tracks(decoder::input_in_memory("old.trk", a),
                                 decoder::input_in_memory("new.trk", b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  const uint32_t first = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
                         uint32_t{data[3]} << 24;
  const std::size_t cut = first % (rest.size() + 1);
  const std::string a = rest.substr(0, cut);
  const std::string b = rest.substr(cut);

  const decoder::TrackComparison forth = compare(a, b);
  if (forth.failure) return 0;
  const decoder::TrackComparison back = compare(b, a);
  if (back.failure || back.differences.size() != forth.differences.size()) std::abort();
  if (forth.differences.empty() != (a == b)) std::abort();
  if (!compare(a, a).differences.empty()) std::abort();
  for (const decoder::Difference& d : forth.differences) {
    if (d.dump && d.old_line == 0 && d.new_line == 0) std::abort();
  }
  return 0;
}
