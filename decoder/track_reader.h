// Reads a whole track file from memory into a TrackImage, block by block:
// each block is its count of whole words, and once the file has ended every
// later word repeats the last one read. The length
// check then tells whether what was read is the track the header describes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/report.h"
#include "track/track_image.h"

namespace decoder {

struct TrackReading {
  track::TrackImage image;  // each array holds the decoder's count of words
  platform::Report report;  // the reading's console text and failure
};

// The most bytes the reads of the five blocks can take: the header and four
// arrays of at most 16,379 words. Bytes after them are never read.
inline constexpr std::size_t kMostBytesRead =
    track::kHeaderBytes + 4 * std::size_t{4} * std::size_t{track::kDecoderArrayLimit};

// `memory_limit` is how many bytes the four arrays may take together; the
// tests lower it to reach the allocation failures without exhausting memory.
// `file_length` is the track file's length as the file system gives it, of
// which `file` may hold only the part the reads can reach; without it (a
// pipe, a device) nothing is said of bytes after the walls data, and the
// length check's failure says only that the file is shorter than described.
TrackReading read_track(std::string_view file, std::string_view track_file_name,
                        std::size_t memory_limit = track::kNoMemoryLimit,
                        std::optional<int64_t> file_length = std::nullopt);

}  // namespace decoder
