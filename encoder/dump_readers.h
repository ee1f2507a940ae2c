// The five readers, one per text dump, each filling one piece of the track.
// Each reads the numbers that the header says are due and stores them in an
// array already allocated to hold them; the two --recompute readers take
// what the file holds instead, up to the array's limit. None ever stores
// past its array.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "encoder/dump_text.h"
#include "platform/report.h"
#include "track/track_format.h"

namespace encoder {

// headrdat.txt: 17 rows of a label and one value.
platform::Report read_header_dump(DumpText& text, track::TrackHeader& header);

// sctndat.txt: a label and one value per entry of `sections`.
platform::Report read_section_dump(DumpText& text, std::span<int32_t> sections);

// elevdat.txt: `rows` rows of a label and 8 values.
platform::Report read_elevation_dump(DumpText& text, std::span<int32_t> elevation, int rows);

// grassdat.txt: `rows` rows of a label and 3 values, then the words of
// `grass` beyond them (header word 5 not a multiple of 12) as a short last
// row, which the decoder writes. A dump that ends before that row's label
// leaves those words as they are; `filled` is how many words were read.
platform::Report read_grass_dump(DumpText& text, std::span<int32_t> grass, int rows,
                                 std::size_t& filled);

// The allocation failures of the grass and walls arrays, which with
// --recompute the readers meet when the dumps hold more than the arrays can.
inline constexpr const char* kGrassArrayFailure = "Failed to allocate memory to grass array\n";
inline constexpr const char* kWallsArrayFailure = "Failed to allocate memory to walls array\n";

// With --recompute: grassdat.txt's rows to the end of the file, each a label
// and 3 values, the last perhaps a label and 1 or 2 values, into `grass`,
// which holds at most `most_words`.
platform::Report read_all_grass_rows(DumpText& text, std::vector<int32_t>& grass,
                                     std::size_t most_words);

struct WallsRead {
  int walls_word_count = 0;  // words stored
};

// wallsdat.txt: `sections` Wallsubsets, each after two skipped lines and
// followed by one. `header_word_6` names the room in the message for a
// wallsdat.txt that holds more numbers than `walls` has room for.
platform::Report read_walls_dump(DumpText& text, std::span<int32_t> walls, int sections,
                                 int32_t header_word_6, WallsRead& read);

// With --recompute: the same, but `walls` is the most the walls array can
// hold, whatever header word 6 says, and text after the last Wallsubset is
// refused.
platform::Report read_walls_to_end(DumpText& text, std::span<int32_t> walls, int sections,
                                   WallsRead& read);

}  // namespace encoder
