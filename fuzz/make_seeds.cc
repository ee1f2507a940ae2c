// make_seeds DIR
//
// Writes seed corpora for the three fuzz targets from our own generator:
// DIR/track (track files), DIR/dumps (five dumps joined by NUL bytes) and
// DIR/header (HEADER.TXT files).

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::puts("usage: make_seeds DIR");
    return 1;
  }
  namespace fs = std::filesystem;
  const fs::path dir = argv[1];
  for (const char* sub : {"track", "dumps", "header"}) fs::create_directories(dir / sub);
  bool ok = true;
  for (uint32_t seed = 0; seed < 40; ++seed) {
    // Small tracks keep the fuzzers fast; every eighth is large.
    const std::string track = testing_support::random_track(seed).bytes();
    const std::string name = "seed" + std::to_string(seed);
    ok = write(dir / "track" / name, track) && ok;
    ok = write(dir / "dumps" / name, joined_dumps(track)) && ok;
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
  return ok ? 0 : 1;
}
