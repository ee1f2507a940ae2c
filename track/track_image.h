// A whole track in memory, as both track programs hold it: the header and
// the four arrays that follow it in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "track/track_format.h"

namespace track {

using Words = std::vector<int32_t>;

struct TrackImage {
  TrackHeader header;
  Words sections;  // trksectionptr table
  Words elevation;
  Words grass;
  Words walls;
};

inline constexpr std::size_t kNoMemoryLimit = SIZE_MAX;

// The memory the four arrays of a run may take together. Tests lower it to
// reach the allocation failures without exhausting memory.
class ArrayBudget {
 public:
  explicit ArrayBudget(std::size_t bytes = kNoMemoryLimit) : left_(bytes) {}

  // Room for `count` words in `array`, which stays empty; false when `count`
  // is negative or above `limit`, when the budget has not the room, or when
  // the memory cannot be had.
  bool reserve(Words& array, int64_t count, int limit);

 private:
  std::size_t left_;
};

// The track file of an image: its header and arrays as they stand.
platform::Bytes track_bytes(const TrackImage& image);
// The same bytes handed to `sink` a piece at a time; false when it failed.
bool stream_track_bytes(const TrackImage& image, platform::ByteSink& sink);

}  // namespace track
