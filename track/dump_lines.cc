#include "track/dump_lines.h"

namespace track {

WallsLines walls_lines(const WallsStructure& structure) {
  WallsLines out;
  std::size_t line = kDumpHeadingLines + 2;  // after the empty line
  for (const WallsubsetSpan& subset : structure.subsets) {
    out.headings.push_back(line);
    const std::size_t records = (subset.length - kWallsubsetFixedWords) / kWallRecordWords;
    line = record_line(line, records) + 1;  // after the next empty line
  }
  out.rest = line - 1;  // no empty line before them
  return out;
}

}  // namespace track
