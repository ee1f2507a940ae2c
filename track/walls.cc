#include "track/walls.h"

namespace track {

WallsStructure walls_structure(std::span<const int32_t> walls, std::span<const int32_t> table) {
  WallsStructure structure;
  structure.subsets.reserve(table.size());
  std::size_t start = 0;
  while (structure.subsets.size() < table.size() && start + kWallsubsetFixedWords <= walls.size()) {
    const std::size_t length =
        kWallsubsetFixedWords + kWallRecordWords * wall_records(walls[start + 12]);
    if (length > walls.size() - start) break;
    structure.subsets.push_back({start, length});
    start += length;
  }
  structure.follows_table = structure.subsets.size() == table.size() && start == walls.size();
  for (std::size_t s = 0; s < structure.subsets.size() && structure.follows_table; ++s) {
    const int64_t entry = signed16(static_cast<uint32_t>(table[s] / 4));
    structure.follows_table = entry == static_cast<int64_t>(structure.subsets[s].start);
  }
  return structure;
}

}  // namespace track
