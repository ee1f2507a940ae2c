// quobrin's runs over the tracks named on its command line, printed as they
// go: each track's run is the core's (decode.h), its dumps written into the
// folder track_folders.h gives it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "decoder/decode.h"
#include "platform/console.h"

namespace decoder {

// The track file as the decoder reads it: at most kMostBytesRead bytes, and
// its length as the file system gives it.
DecodeInput read_decode_input(const std::string& track_file_name);

// Decodes every track, one after another; after several, the line
// "3 tracks decoded, 1 failed.". A track that fails writes nothing, and a
// folder made for it is removed. The exit status: 1 when any track failed.
int decode_tracks(platform::Console& console, const std::vector<std::string>& tracks,
                  const std::optional<std::string>& directory);

}  // namespace decoder
