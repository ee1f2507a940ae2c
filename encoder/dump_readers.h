// The five readers, one per text dump, each filling one piece of the track.
// Each reads the numbers that the header says are due and stores them in an
// array already allocated to hold them; the two --recompute readers take
// what the file holds instead, up to the array's limit. None ever stores
// past its array.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/report.h"
#include "encoder/dump_text.h"
#include "track/track_format.h"

namespace encoder {

// Where the readers found each item of a dump, as lines from 1, as far as
// the reading went: for a dump of rows, the line of each row's label (header
// word k, trksectionptr entry k, elevation row k, grass row k); for
// wallsdat.txt, each Wallsubset's Wallsubset# line in `rows`, with the line
// of each of its 13 words and of each of its records.
struct DumpLines {
  std::vector<int> rows;
  std::vector<int> words;          // wallsdat.txt: 13 to a Wallsubset
  std::vector<std::size_t> first;  // wallsdat.txt: Wallsubset s's first record in `records`
  std::vector<int> records;        // wallsdat.txt: the records, Wallsubset by Wallsubset
};

// headrdat.txt: 17 rows of a label and one value.
// Each reader notes its rows' lines in `lines`, if given.
platform::Report read_header_dump(DumpText& text, track::TrackHeader& header,
                                  DumpLines* lines = nullptr);

// sctndat.txt: a label and one value per entry of `sections`.
platform::Report read_section_dump(DumpText& text, std::span<int32_t> sections,
                                   DumpLines* lines = nullptr);

// elevdat.txt: `rows` rows of a label and 8 values.
platform::Report read_elevation_dump(DumpText& text, std::span<int32_t> elevation, int rows,
                                     DumpLines* lines = nullptr);

// grassdat.txt: `rows` rows of a label and 3 values, then the words of
// `grass` beyond them (header word 5 not a multiple of 12) as a short last
// row, which the decoder writes. A dump that ends before that row's label
// leaves those words as they are; `filled` is how many words were read.
platform::Report read_grass_dump(DumpText& text, std::span<int32_t> grass, int rows,
                                 std::size_t& filled, DumpLines* lines = nullptr);

// With --recompute: grassdat.txt's rows to the end of the file, each a label
// and 3 values, the last perhaps a label and 1 or 2 values, into `grass`,
// which may hold at most `most_words`: more are counted for the message.
platform::Report read_all_grass_rows(DumpText& text, std::vector<int32_t>& grass,
                                     std::size_t most_words, DumpLines* lines = nullptr);

// wallsdat.txt: the `sections` Wallsubsets that header word 4 calls for
// into `walls`, each after its Wallsubset# line (any case, "Wallsubset #2"
// too, the number after "#" not read) and as long as its record count (its
// 13th number) says; lines without numbers between them count for nothing.
// A Wallsubset whose values do not match its count, numbers under no
// Wallsubset# line and numbers or Wallsubsets after the last one stop the
// run. `room` is the most walls words the track takes: header word 6's in
// plain mode (`header_word_6`, which the message for more names), the
// array limit with --recompute (`header_word_6` nothing); `walls` may hold
// that room already, and ends holding the words read.
platform::Report read_walls_dump(DumpText& text, int sections, std::size_t room,
                                 std::optional<int32_t> header_word_6, std::vector<int32_t>& walls,
                                 DumpLines* lines = nullptr);

}  // namespace encoder
