/*
 * Checks a track by a round trip: the input is decoded, the decoded files go straight from memory
 * into the encoder, and the result is compared with the bytes that were read. A decoding failure
 * ends the check early. Otherwise the warnings and the rebuild line together settle the verdict,
 * whose numeric value is the index under which the summary expects its count.
 */
#include "quobrin/track_check.h"

#include <algorithm>

#include "base/formatted.h"
#include "base/report.h"
#include "encoder/track_encoder.h"

namespace decoder {
namespace {

// The console lines of the run's warnings.
std::string warning_lines(const platform::RunOutcome& outcome) {
  std::string out;
  for (const platform::Diagnostic& d : platform::run_diagnostics(outcome)) {
    if (d.severity == platform::Severity::warning) out += platform::console_line(d);
  }
  return out;
}

// Whether the rebuilt track is the file, or what keeps it from being so.
std::string rebuild_line(const encoder::Encoding& rebuilt, const DecodeInput& input) {
  if (rebuilt.report.failed()) return "does not rebuild: dravolt refuses its text files.\n";
  const std::string_view file = input.file->view();
  const std::string_view track = rebuilt.track.view();
  // The view may stop at the read limit, so the file's own length must match too, or a longer file
  // with an equal beginning would pass.
  const auto length = static_cast<int64_t>(input.file_length.value_or(file.size()));
  if (track == file && length == static_cast<int64_t>(track.size())) {
    return "rebuilds byte for byte.\n";
  }
  // Both ends are given because the lengths may differ: if 100 rebuilt bytes equal the start of a
  // 120-byte file, the offset is 100.
  const auto differ = std::mismatch(track.begin(), track.end(), file.begin(), file.end());
  return platform::formatted(
      "does not rebuild byte for byte: the rebuilt track differs from byte offset %zu on.\n",
      static_cast<std::size_t>(differ.first - track.begin()));
}

}  // namespace

TrackCheck check_track(const DecodeInput& input) {
  const std::string& name = input.track_file_name;
  const platform::RunOutcome decoded = decode_run(input);
  if (decoded.report.failed()) {
    return {CheckVerdict::failed, after_track_name(name, *decoded.report.failure)};
  }
  const std::string warnings = warning_lines(decoded);
  encoder::DumpFiles dumps;
  for (std::size_t k = 0; k < dumps.size(); ++k) dumps[k] = platform::whole_bytes(decoded.files[k]);
  const std::string verdict = rebuild_line(encoder::encode_track(dumps), input);
  // This text must stay identical to the one rebuild_line returns, or no track counts as clean.
  const bool clean = warnings.empty() && verdict == "rebuilds byte for byte.\n";
  return {clean ? CheckVerdict::clean : CheckVerdict::warned,
          after_track_name(name, warnings + verdict)};
}

std::string check_summary(const std::array<std::size_t, 3>& verdicts) {
  const std::size_t tracks = verdicts[0] + verdicts[1] + verdicts[2];
  return platform::formatted(
      tracks == 1 ? "%zu track checked: %zu clean, %zu with warnings, %zu failed.\n"
                  : "%zu tracks checked: %zu clean, %zu with warnings, %zu failed.\n",
      tracks, verdicts[0], verdicts[1], verdicts[2]);
}

}  // namespace decoder
