// Whether the dumps quobrin is about to replace, when they hold other text
// than the new ones, still describe the track being decoded: then nothing
// of the user's is lost by replacing them, and they are not kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "decoder/decode.h"
#include "encoder/track_encoder.h"

namespace decoder {

// Line 2 of a dump names the track it was made from: it is no difference.
inline constexpr int kTrackNameLine = 2;

// True when all five `earlier` dumps stand and rebuild, plainly or with
// --recompute, to exactly `track`.
bool rebuild_to(const encoder::DumpFiles& earlier, std::string_view track);

// The track that line 2 of all five `earlier` dumps names, as typed then;
// nothing when a dump is missing or they name different tracks.
std::optional<std::string> named_track(const encoder::DumpFiles& earlier);

// True when the `earlier` dumps are, line 2 aside, the very dumps quobrin
// writes of `track`: a note typed into one is the user's, and so is any
// other change.
bool unedited_dumps_of(const encoder::DumpFiles& earlier, const DecodeInput& track);

}  // namespace decoder
