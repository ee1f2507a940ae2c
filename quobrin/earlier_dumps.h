// Whether the dumps quobrin is about to replace, when they hold other text
// than the new ones, still describe the track being decoded: then nothing
// of the user's is lost by replacing them, and they are not kept.
#pragma once

#include <string_view>

#include "encoder/track_encoder.h"

namespace decoder {

// Line 2 of a dump names the track it was made from: it is no difference.
inline constexpr int kTrackNameLine = 2;

// True when all five `earlier` dumps stand and rebuild, plainly or with
// --recompute, to exactly `track`.
bool rebuild_to(const encoder::DumpFiles& earlier, std::string_view track);

}  // namespace decoder
