// Whether the dumps quobrin is about to replace hold what the user may want:
// text other than the new dumps, that does not rebuild to the track being
// decoded. Those are kept in earlier-N instead of being removed.
#pragma once

#include <string_view>

#include "encoder/track_encoder.h"
#include "platform/report.h"

namespace decoder {

// `earlier`: the dumps that stand in the folder (nothing where none does),
// `outcome`: the decode's run with its five new dumps, `track`: the bytes of
// the track decoded. False when every earlier dump equals its new one (line
// 2, which names the track, aside), or when the earlier dumps rebuild,
// plainly or with --recompute, to exactly `track`.
bool holds_other_text(const encoder::DumpFiles& earlier, const platform::RunOutcome& outcome,
                      std::string_view track);

}  // namespace decoder
