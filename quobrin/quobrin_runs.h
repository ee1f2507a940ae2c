// quobrin's runs over the tracks named on its command line, printed as they
// go: each track's decoding is the core's (decode.h), its dumps written into
// the folder track_folders.h gives it; --compare and --check print what
// their cores (track_compare.h, track_check.h) give.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "decoder/decode.h"
#include "decoder/track_reader.h"
#include "os/console.h"

namespace decoder {

// The track file as the decoder reads it: at most `limit` bytes, and its
// length as the file system gives it.
DecodeInput read_decode_input(const std::string& track_file_name,
                              std::size_t limit = kMostBytesRead);

// Decodes every track, one after another; after several, the line
// "3 tracks decoded, 1 failed.". A track that fails writes nothing, and a
// folder made for it is removed. The exit status: 1 when any track failed.
int decode_tracks(platform::Console& console, const std::vector<std::string>& tracks,
                  const std::optional<std::string>& directory);

// quobrin --check TRACK.trk...: 0 when every track rebuilds byte for byte
// with no warning, 1 otherwise.
int check_tracks(platform::Console& console, const std::vector<std::string>& tracks);

// quobrin --compare OLD.trk NEW.trk: the status as cmp gives it, 0 the
// same, 1 different, 2 when a track cannot be read or not two are named.
int compare_two(platform::Console& console, const std::vector<std::string>& tracks);

}  // namespace decoder
