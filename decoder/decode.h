// A whole run of quobrin on a track file the main has read: the banner, the
// reading with its length check, then the five dumps, each with the console
// line that goes with its writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/file_read.h"
#include "base/report.h"
#include "decoder/track_reader.h"
#include "track/track_image.h"

namespace decoder {

struct DecodeInput {
  std::string track_file_name;         // as typed
  platform::FileRead file;             // at most kMostBytesRead; nothing when it cannot be read
  std::optional<int64_t> file_length;  // as the file system gives it; nothing for a pipe
};

// Each line of `text` after the track's name and ": ", as the runs over
// many tracks tell their lines apart; empty lines are left out.
std::string after_track_name(std::string_view track_file_name, std::string_view text);

// A track file that the caller holds in memory whole (the web page, tests).
DecodeInput input_in_memory(const std::string& track_file_name, std::string_view bytes);

// The track as the decoder reads it, with the console lines of the reading,
// or the failure when it cannot be read or fails the length check.
TrackReading read_track_input(const DecodeInput& input,
                              std::size_t memory_limit = track::kNoMemoryLimit);

platform::RunOutcome decode_run(const DecodeInput& input,
                                std::size_t memory_limit = track::kNoMemoryLimit);

}  // namespace decoder
