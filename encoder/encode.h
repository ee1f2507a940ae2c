// A whole run of dravolt on the five dumps the main has read: the banner,
// the reading of each dump, then newtrack.trk with the console lines that go
// with its writing.
#pragma once

#include <cstddef>
#include <string>

#include "base/report.h"
#include "encoder/track_encoder.h"

namespace encoder {

inline constexpr const char* kTrackFileName = "newtrack.trk";

// `track_file`: the name the track is written under.
platform::RunOutcome encode_run(const DumpLoader& load, const EncodeOptions& options = {},
                                std::size_t memory_limit = track::kNoMemoryLimit,
                                const std::string& track_file = kTrackFileName);
platform::RunOutcome encode_run(const DumpFiles& files, const EncodeOptions& options = {},
                                std::size_t memory_limit = track::kNoMemoryLimit,
                                const std::string& track_file = kTrackFileName);
// The same, with the track read and where each dump's items were read
// (with EncodeOptions::note_lines) left in `kept`, its report in the run.
platform::RunOutcome encode_run(const DumpFiles& files, const EncodeOptions& options,
                                Encoding& kept);

}  // namespace encoder
