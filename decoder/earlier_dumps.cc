#include "decoder/earlier_dumps.h"

#include <string>

namespace decoder {
namespace {

// The line that starts at `at`, its end included; `at` moves past it.
std::string_view line(std::string_view text, std::size_t& at) {
  const std::size_t end = text.find('\n', at);
  const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
  std::string_view out = text.substr(at, next - at);
  at = next;
  return out;
}

// Line 2 names the track the dump was made from.
bool same_but_line_2(std::string_view a, std::string_view b) {
  std::size_t at_a = 0, at_b = 0;
  if (line(a, at_a) != line(b, at_b)) return false;
  (void)line(a, at_a);
  (void)line(b, at_b);
  return a.substr(at_a) == b.substr(at_b);
}

bool rebuilds_to(const encoder::DumpFiles& earlier, std::string_view track, bool recompute) {
  encoder::EncodeOptions options;
  options.recompute = recompute;
  const encoder::Encoding encoding = encoder::encode_track(earlier, options);
  return !encoding.report.failed() && encoding.track.view() == track;
}

}  // namespace

bool holds_other_text(const encoder::DumpFiles& earlier, const platform::RunOutcome& outcome,
                      std::string_view track) {
  bool all_same = true;
  for (std::size_t k = 0; k < earlier.size() && k < outcome.files.size(); ++k) {
    if (!earlier[k]) continue;
    const platform::Bytes fresh = platform::whole_bytes(outcome.files[k]);
    all_same = all_same && same_but_line_2(earlier[k]->view(), fresh.view());
  }
  if (all_same) return false;
  for (const platform::FileRead& dump : earlier) {
    if (!dump) return true;  // a set with a dump missing rebuilds to no track
  }
  return !rebuilds_to(earlier, track, false) && !rebuilds_to(earlier, track, true);
}

}  // namespace decoder
