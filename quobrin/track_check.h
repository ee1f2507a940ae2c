// quobrin --check on one track: the track is read with its length check,
// decoded and rebuilt in memory as dravolt would rebuild its five dumps,
// and the rebuilt bytes are compared with the file. Nothing is written.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "decoder/decode.h"

namespace decoder {

enum class CheckVerdict {
  clean,   // rebuilds byte for byte, with no warning
  warned,  // decodes, with warnings or a rebuild that differs
  failed   // cannot be read or decoded
};

struct TrackCheck {
  CheckVerdict verdict;
  // Its lines, each after the track's name: the decoder's warnings or its
  // failure, and, for a track decoded, whether it rebuilds byte for byte.
  std::string text;
};

TrackCheck check_track(const DecodeInput& input);

// The closing line: "3 tracks checked: 1 clean, 1 with warnings, 1 failed."
// from the count of each verdict.
std::string check_summary(const std::array<std::size_t, 3>& verdicts);

}  // namespace decoder
