// make_seeds DIR
//
// Writes seed corpora for the fuzz targets from our own generator:
// DIR/track (track files), DIR/dumps (five dumps joined by NUL bytes),
// DIR/header (HEADER.TXT files) and DIR/pair (two tracks after the length
// of the first in four bytes, little-endian), and DIR/record (folders with a
// replacement record, as fuzz_record_folder.cc reads them: what each name
// is, then the record).

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "decoder/track_reader.h"
#include "tests/dump_set.h"
#include "tests/track_builder.h"

namespace {

bool write(const std::filesystem::path& path, const std::string& bytes) {
  FILE* f = std::fopen(path.string().c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::string joined_dumps(const std::string& track) {
  const testing_support::DumpSet dumps =
      testing_support::format_dumps(decoder::read_track(track, "seed.trk").image, "seed.trk");
  std::string out;
  for (std::size_t k = 0; k < dumps.files.size(); ++k) {
    if (k > 0) out += '\0';
    out += dumps.files[k]->view();
  }
  return out;
}

// A track and an edit of it as one input: a grass row and a wall record
// added, a value changed.
std::string track_pair(uint32_t seed) {
  testing_support::TrackBuilder old_track = testing_support::random_track(seed);
  testing_support::TrackBuilder new_track = old_track;
  new_track.grass_words().insert(new_track.grass_words().begin(), {1, 2, 3});
  if (!new_track.subsets().empty()) {
    testing_support::Wallsubset& s = new_track.subsets().back();
    s.records.push_back({4, 5, 6, 7, 8});
    s.fixed[12] = static_cast<int32_t>(s.records.size());
    s.fixed[0] ^= 1;
  }
  const std::string a = old_track.bytes();
  std::string pair;
  for (int shift = 0; shift < 32; shift += 8) pair += static_cast<char>(a.size() >> shift & 0xFF);
  return pair + a + new_track.bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::puts("usage: make_seeds DIR");
    return 1;
  }
  namespace fs = std::filesystem;
  const fs::path dir = argv[1];
  for (const char* sub : {"track", "dumps", "header", "pair", "record"})
    fs::create_directories(dir / sub);
  bool ok = true;
  for (uint32_t seed = 0; seed < 40; ++seed) {
    // Small tracks keep the fuzzers fast; every eighth is large.
    const std::string track = testing_support::random_track(seed).bytes();
    const std::string name = "seed" + std::to_string(seed);
    ok = write(dir / "track" / name, track) && ok;
    ok = write(dir / "dumps" / name, joined_dumps(track)) && ok;
    ok = write(dir / "pair" / name, track_pair(seed)) && ok;
  }
  // Headers whose counts wrap in 16 bits, rebuilding as they are and not:
  // 65,538 sections, 196,611 grass words in one row, 65,548 in 21,849 rows.
  using testing_support::TrackBuilder;
  const std::pair<const char*, std::string> tracks[] = {
      {"demo", testing_support::demo_track().bytes()},
      {"sections65538", TrackBuilder()
                            .section(testing_support::wallsubset(1, 0))
                            .section(testing_support::wallsubset(2, 0))
                            .header_word(4, 65538)
                            .bytes()},
      {"grass_one_row", TrackBuilder().grass({7, 8, 9}).header_word(5, 786444).bytes()},
      {"grass_rows_beyond",
       TrackBuilder().grass(std::vector<int32_t>(12, 7)).header_word(5, 262192).bytes()},
  };
  for (const auto& [name, track] : tracks) {
    ok = write(dir / "track" / name, track) && ok;
    ok = write(dir / "dumps" / name, joined_dumps(track)) && ok;
  }
  const std::string crlf_header =
      "T.3DO\r\n-1\r\n4294967295\r\n\r\n-2147483648\r\nskip\r\n2147483648 x\r\n300\r\nPQ\r\n";
  const std::string headers[] = {
      "track.3do\n1\n2\n3\nline five\n4\n5\nABCDEFGH",
      crlf_header + "RSTUV\r\n",
      "t\n1\n2\n3\nx\n4\n5\n",
      "t\n+5\nabc\n",
  };
  int n = 0;
  for (const std::string& h : headers)
    ok = write(dir / "header" / ("seed" + std::to_string(n++)), h) && ok;
  // A record interrupted before any step, one part way (headrdat.txt moved
  // into earlier-1), and a quiet one (the earlier file moved beside).
  const std::string line_a =
      "file\theadrdat.txt\theadrdat.txt.tmp1-0\tearlier-1/headrdat.txt\tearlier-1/"
      "headrdat.txt\tmove\t@f\t";
  const std::string line_b =
      "file\tsctndat.txt\tsctndat.txt.tmp1-0\tearlier-1/sctndat.txt\tearlier-1/"
      "sctndat.txt\tmove\t@g\t@b\t-\n";
  const std::string records[] = {
      std::string("\1\1\1\1\1\1\1\2\0\0\0", 11) + "set\tt.trk\nearlier\tearlier-1\t@h\n" + line_a +
          "@a\t-\n" + line_b + "end\n",
      std::string("\0\1\1\1\1\1\1\2\1\0\1", 11) + "set\tt.trk\nearlier\tearlier-1\t@h\n" + line_a +
          "@i\t-\n" + line_b + "end\n",
      std::string("\1\1\1\1\1\1\0\0\0\0\0", 11) +
          "set\tt.trk\nearlier\t-\t-\nfile\theadrdat.txt\theadrdat.txt.tmp1-0\theadrdat.txt."
          "old1-0\t-\tmove\t@f\t@a\t-\nend\n",
  };
  n = 0;
  for (const std::string& r : records)
    ok = write(dir / "record" / ("seed" + std::to_string(n++)), r) && ok;
  return ok ? 0 : 1;
}
