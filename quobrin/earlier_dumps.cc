#include "quobrin/earlier_dumps.h"

#include <utility>

#include "encoder/edit_checks.h"
#include "track/dump_kinds.h"

namespace decoder {
namespace {

// A dump's text before and after line 2, which names the track.
std::pair<std::string_view, std::string_view> around_name_line(std::string_view text) {
  static_assert(kTrackNameLine == 2);
  const std::size_t first = text.find('\n');
  if (first == std::string_view::npos) return {text, {}};
  const std::size_t second = text.find('\n', first + 1);
  return {text.substr(0, first + 1),
          second == std::string_view::npos ? std::string_view() : text.substr(second + 1)};
}

}  // namespace

bool rebuild_to(const encoder::DumpFiles& earlier, std::string_view track) {
  for (const platform::FileRead& dump : earlier) {
    if (!dump) return false;
  }
  for (const bool recompute : {false, true}) {
    encoder::EncodeOptions options;
    options.recompute = recompute;
    const encoder::Encoding encoding = encoder::encode_track(earlier, options);
    if (!encoding.report.failed() && encoding.track.view() == track) return true;
  }
  return false;
}

std::optional<std::string> named_track(const encoder::DumpFiles& earlier) {
  std::optional<std::string> named;
  for (std::size_t k = 0; k < earlier.size(); ++k) {
    if (!earlier[k]) return std::nullopt;
    const std::optional<std::string> track =
        encoder::named_track(earlier[k]->view(), track::kDumps[k].file_name);
    if (!track || (named && *track != *named)) return std::nullopt;
    named = track;
  }
  return named;
}

bool unedited_dumps_of(const encoder::DumpFiles& earlier, const DecodeInput& track) {
  const platform::RunOutcome decoded = decode_run(track);
  if (decoded.report.failed() || decoded.files.size() != earlier.size()) return false;
  for (std::size_t k = 0; k < earlier.size(); ++k) {
    if (!earlier[k]) return false;
    const platform::Bytes text = platform::whole_bytes(decoded.files[k]);
    if (around_name_line(text.view()) != around_name_line(earlier[k]->view())) return false;
  }
  return true;
}

}  // namespace decoder
