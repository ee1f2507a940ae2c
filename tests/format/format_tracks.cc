// format_tracks DIR
//
// Writes the tracks that docs/format/track.ksy is checked with into DIR,
// and DIR/tracks.txt, a line "NAME VERDICT" for each: "reads" (quobrin
// decodes it and so does the description), "refused" (both refuse it) or
// "walls" (quobrin decodes it with a warning; its Wallsubsets do not fill
// the walls data, which the description refuses). The shapes are those of
// the round trip, the fuzz seeds and the edges of the 16-bit counts.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/track_builder.h"

namespace {

using testing_support::TrackBuilder;
using testing_support::wallsubset;

struct Track {
  std::string name;
  const char* verdict;
  std::string bytes;
};

bool write(const std::filesystem::path& path, const std::string& bytes) {
  FILE* f = std::fopen(path.string().c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// One section whose Wallsubset has word 12 `word` and `records` records.
std::string walls_word_12(int32_t word, int records) {
  testing_support::Wallsubset w = wallsubset(5, records);
  w.fixed[12] = word;
  return TrackBuilder().section(w).bytes();
}

// Three sections with 3,268 records among them: 16,379 walls words.
TrackBuilder walls_at_limit(int extra_records) {
  return TrackBuilder()
      .section(wallsubset(1, 3000 + extra_records))
      .section(wallsubset(2, 0))
      .section(wallsubset(3, 268));
}

std::vector<Track> tracks() {
  std::vector<Track> t;
  for (uint32_t seed = 0; seed < 400; ++seed) {
    t.push_back(
        {"random" + std::to_string(seed), "reads", testing_support::random_track(seed).bytes()});
  }
  const std::vector<int32_t> grass_limit(16379, 6);  // 5,459 rows and a short one of 2
  const std::string demo = testing_support::demo_track().bytes();
  t.insert(
      t.end(),
      {
          {"demo", "reads", demo},
          {"empty", "reads", TrackBuilder().bytes()},
          {"largest", "reads", testing_support::largest_track().bytes()},
          {"largest_mixed", "reads",
           testing_support::largest_track(testing_support::Values::mixed_sign).bytes()},
          {"width3_extremes", "reads",
           TrackBuilder()
               .widthtype(3)
               .section(wallsubset(INT32_MIN, 2))
               .grass({INT32_MAX, -1, 0})
               .bytes()},
          // Counts that wrap in 16 bits.
          {"sections65538", "reads",
           TrackBuilder()
               .section(wallsubset(1, 0))
               .section(wallsubset(2, 0))
               .header_word(4, 65538)
               .bytes()},
          {"grass_one_row", "reads",
           TrackBuilder().grass({7, 8, 9}).header_word(5, 786444).bytes()},
          {"grass_rows_beyond", "reads",
           TrackBuilder().grass(std::vector<int32_t>(12, 7)).header_word(5, 262192).bytes()},
          {"grass_negative_length", "reads",
           TrackBuilder().grass({1, 2, 3}).header_word(5, -4 * 65536 + 12).bytes()},
          {"walls_length_wraps", "reads",
           TrackBuilder().section(wallsubset(9, 0)).header_word(6, 4 * 65536 + 52).bytes()},
          {"elevation_wraps", "reads",
           TrackBuilder().section(wallsubset(1, 0)).header_word(3, 8193).bytes()},
          {"elevation_none", "reads",
           TrackBuilder().section(wallsubset(1, 0)).elevation({}).header_word(3, 8192).bytes()},
          // Word 12: only its low 16 bits count, as a signed number.
          {"word12_high_bits", "reads", walls_word_12(2 + 7 * 65536, 2)},
          {"word12_negative_high", "reads", walls_word_12(1 - 65536, 1)},
          {"word12_minus_one", "reads", walls_word_12(0xFFFF, 0)},
          {"word12_most_negative", "reads", walls_word_12(0x8000, 0)},
          {"word12_whole_negative", "reads", walls_word_12(INT32_MIN, 0)},
          // The 16,379-word limit of each block.
          {"elevation_at_limit", "reads",
           TrackBuilder()
               .section(wallsubset(1, 0))
               .header_word(3, 2047)
               .elevation(std::vector<int32_t>(8 * 2047, -3))
               .bytes()},
          {"grass_at_limit", "reads", TrackBuilder().grass(grass_limit).bytes()},
          {"walls_at_limit", "reads", walls_at_limit(0).bytes()},
          {"sections_over_limit", "refused",
           TrackBuilder().header_word(4, 16380).header_word(3, 0).bytes() +
               std::string(4 * 16380, '\0')},
          {"elevation_over_limit", "refused",
           TrackBuilder()
               .section(wallsubset(1, 0))
               .header_word(3, 2048)
               .elevation(std::vector<int32_t>(8 * 2048, 1))
               .bytes()},
          {"grass_over_limit", "refused",
           TrackBuilder().grass(std::vector<int32_t>(16380, 1)).bytes()},
          {"walls_over_limit", "refused", walls_at_limit(1).bytes()},
          // The length check and the end of the file.
          {"trailing_bytes", "reads", demo + "abc"},
          {"file_empty", "refused", ""},
          {"header_short", "refused", demo.substr(0, 64)},
          {"word_cut", "refused", demo.substr(0, demo.size() - 2)},
          {"word_missing", "refused", demo.substr(0, demo.size() - 4)},
          {"walls_length_long", "refused",
           TrackBuilder().section(wallsubset(1, 0)).header_word(6, 56).bytes()},
          {"grass_length_odd", "refused",
           TrackBuilder().grass({1, 2, 3}).header_word(5, 13).bytes()},
          // -1 and 4 n + 1 make up for each other in the checksum.
          {"lengths_make_up", "refused",
           TrackBuilder().section(wallsubset(1, 0)).header_word(5, -1).header_word(6, 53).bytes()},
          // Walls that do not follow the table.
          {"records_run_past", "walls", walls_word_12(3, 1)},
          // 16,379 table entries can have no whole Wallsubset each within the limit.
          {"sections_at_limit", "walls",
           TrackBuilder().header_word(4, 16379).header_word(3, 0).bytes() +
               std::string(4 * 16379, '\0')},
          {"words_after_wallsubsets", "walls",
           TrackBuilder().section(wallsubset(1, 1)).extra_walls({4, 5}).bytes()},
      });
  // Whole Wallsubsets, but a table entry that is not its byte offset.
  track::TrackImage moved = testing_support::demo_track().image();
  moved.sections[1] += 4;
  t.push_back({"table_entry_moved", "reads", testing_support::track_file_bytes(moved)});
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::puts("usage: format_tracks DIR");
    return 1;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  std::string list;
  bool ok = true;
  for (const Track& track : tracks()) {
    ok = write(dir / (track.name + ".trk"), track.bytes) && ok;
    list += track.name + " " + track.verdict + "\n";
  }
  return write(dir / "tracks.txt", list) && ok ? 0 : 1;
}
