/*
 * Finds the Wallsubsets by stepping from one record count to the next, then compares their byte
 * offsets with the table. The table's size limits the walk, but its entries never steer it.
 */
#include "track/walls.h"

namespace track {

WallsStructure walls_structure(std::span<const int32_t> walls, std::span<const int32_t> table) {
  WallsStructure structure;
  structure.subsets.reserve(table.size());
  std::size_t start = 0;
  while (structure.subsets.size() < table.size() && start + kWallsubsetFixedWords <= walls.size()) {
    const std::size_t length =
        kWallsubsetFixedWords + kWallRecordWords * wall_records(walls[start + 12]);
    // A Wallsubset that runs past the data ends the walk and is left out.
    if (length > walls.size() - start) break;
    structure.subsets.push_back({start, length});
    start += length;
  }
  // The sizes are tested too because table_differences skips entries without a whole Wallsubset.
  // Record counts 1 and 0 give starts 0 and 18, so 31 words follow the table 0, 72.
  structure.follows_table = structure.subsets.size() == table.size() && start == walls.size() &&
                            table_differences(structure, table).empty();
  return structure;
}

std::vector<TableDifference> table_differences(const WallsStructure& structure,
                                               std::span<const int32_t> table) {
  std::vector<TableDifference> out;
  for (std::size_t s = 0; s < structure.subsets.size() && s < table.size(); ++s) {
    // Within 4 x 16,383 words, so it fits in an entry.
    const auto offset = static_cast<int32_t>(4 * structure.subsets[s].start);
    if (table[s] != offset) out.push_back({s, table[s], offset});
  }
  return out;
}

}  // namespace track
