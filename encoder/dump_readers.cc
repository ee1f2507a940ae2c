#include "encoder/dump_readers.h"

#include <string>

namespace encoder {
namespace {

void skip_lines(DumpText& text, int n) {
  for (int k = 0; k < n; ++k) text.skip_dump_line();
}

// Rows of a label, which is read and dropped, and `per_row` values.
Failure read_rows(DumpText& text, std::span<int32_t> out, int rows, int per_row) {
  skip_lines(text, 3);
  int32_t label = 0;
  std::size_t k = 0;
  for (int r = 0; r < rows; ++r) {
    if (Failure f = text.read_dump_number(label)) return f;
    for (int v = 0; v < per_row; ++v, ++k) {
      if (k >= out.size()) return std::string("internal error: array too small\n");
      if (Failure f = text.read_dump_number(out[k])) return f;
    }
  }
  return std::nullopt;
}

}  // namespace

Failure read_header_dump(DumpText& text, track::TrackHeader& header) {
  return read_rows(text, header.word, track::kHeaderWords, 1);
}

Failure read_section_dump(DumpText& text, std::span<int32_t> sections) {
  return read_rows(text, sections, static_cast<int>(sections.size()), 1);
}

Failure read_elevation_dump(DumpText& text, std::span<int32_t> elevation, int rows) {
  return read_rows(text, elevation, rows, track::kElevationRowWords);
}

Failure read_grass_dump(DumpText& text, std::span<int32_t> grass, int rows) {
  return read_rows(text, grass, rows, track::kGrassRecordWords);
}

Failure read_walls_dump(DumpText& text, std::span<int32_t> walls, int sections,
                        int32_t header_word_6, WallsRead& read) {
  std::size_t stored = 0;
  auto store_next = [&]() -> Failure {
    int32_t value = 0;
    if (Failure f = text.read_dump_number(value)) return f;
    if (stored >= walls.size()) {
      return std::string(text.file_name()) + ":" + std::to_string(text.line()) +
             ": more walls numbers than header word 6 (" + std::to_string(header_word_6) +
             ") leaves room for.\n";
    }
    walls[stored++] = value;
    return std::nullopt;
  };

  skip_lines(text, 3);
  for (int s = 0; s < sections; ++s) {
    skip_lines(text, 2);
    read.subset_offsets.push_back(static_cast<int32_t>(4 * stored));
    for (int k = 0; k < track::kWallsubsetFixedWords; ++k) {
      if (Failure f = store_next()) return f;
    }
    const int16_t records = track::signed16(static_cast<uint32_t>(walls[stored - 1]));
    for (int k = 0; k < records * track::kWallRecordWords; ++k) {
      if (Failure f = store_next()) return f;
    }
    text.skip_dump_line();
    read.walls_word_count = static_cast<int>(stored);
  }
  return std::nullopt;
}

}  // namespace encoder
