#include "quobrin/earlier_dumps.h"

namespace decoder {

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

}  // namespace decoder
