// The structure of the walls data: one Wallsubset per section, back to back,
// each 13 words whose 13th holds in its low 16 bits (signed) the count n of
// 5-word records that follow, so 13 + 5 n words (n below 1 counts as 0).
// The trksectionptr table should give, entry by entry, the byte offset of
// each Wallsubset: an entry follows the table only when it equals that
// offset exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "track/track_format.h"

namespace track {

// Where a Wallsubset stands among the walls words, in words.
struct WallsubsetSpan {
  std::size_t start;
  std::size_t length;  // 13 + 5 n
};

// The record count of the Wallsubset whose 13th word is `word`.
inline std::size_t wall_records(int32_t word) {
  const int16_t n = signed16(static_cast<uint32_t>(word));
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

struct WallsStructure {
  // The first `sections` Wallsubsets by their record counts, as far as the
  // words fill them whole.
  std::vector<WallsubsetSpan> subsets;
  // Every entry s of the table is the byte offset of Wallsubset s, there
  // is a whole Wallsubset for every entry, and the last one ends at the last
  // walls word. Only then do the dumps rebuild the track without a warning.
  bool follows_table = false;

  // The words that the whole Wallsubsets cover.
  std::size_t covered() const {
    return subsets.empty() ? 0 : subsets.back().start + subsets.back().length;
  }
};

// The Wallsubsets of `walls`, one for each entry of `table`.
WallsStructure walls_structure(std::span<const int32_t> walls, std::span<const int32_t> table);

// A trksectionptr entry that is not the byte offset of its Wallsubset.
struct TableDifference {
  std::size_t entry;
  int32_t stands;  // the entry as it stands
  int32_t offset;  // the Wallsubset's byte offset
};

// The entries of `table` that differ from the byte offsets of the whole
// Wallsubsets of `structure`, in order.
std::vector<TableDifference> table_differences(const WallsStructure& structure,
                                               std::span<const int32_t> table);

}  // namespace track
