// quobrin --check and --compare end to end: status, console, and a folder
// left as it was. --check is judged against a real decode with quobrin and
// rebuild with dravolt of each track, generated and broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "tests/scratch.h"
#include "tests/track_builder.h"

namespace {

using testing_support::on_console;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::TrackBuilder;
using testing_support::wallsubset;

// Maps each name in the folder to its contents, so comparing two snapshots shows a file added,
// removed or changed. The map sorts the names, so the order in which entries() lists them does not
// matter.
std::map<std::string, std::string> snapshot(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.entries()) files[name] = dir.read(name);
  return files;
}

// The lines of a console, their line ends taken off.
std::vector<std::string> lines_of(const std::string& out) {
  // The line end is taken from on_console, so the split fits the console form the other
  // expectations use.
  const std::string line_end = on_console("\n");
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < out.size();) {
    std::size_t end = out.find(line_end, start);
    // A last line without a line end still counts. Empty lines are kept as empty strings, but
    // nothing is added after a final line end: "a\n\nb\n" gives "a", "" and "b".
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(start, end - start));
    start = end + line_end.size();
  }
  return lines;
}

// Generated tracks and tracks broken in each way the decoder knows.
std::vector<std::pair<std::string, std::string>> tracks_to_check() {
  std::vector<std::pair<std::string, std::string>> tracks = {
      {"demo.trk", testing_support::demo_track().bytes()},
      {"largest.trk", testing_support::largest_track().bytes()},
  };
  // Fixed seeds, which also go into the file names. Names must differ, as they serve as map keys
  // and as files in one folder.
  for (uint32_t seed : {3u, 4u, 5u, 6u}) {
    tracks.emplace_back("random" + std::to_string(seed) + ".trk",
                        testing_support::random_track(seed).bytes());
  }
  TrackBuilder two = TrackBuilder().section(wallsubset(3, 0)).section(wallsubset(4, 1));
  track::TrackImage off_table = two.image();
  // A Wallsubset without records takes 13 words, 52 bytes, so the second entry should be 52; 48
  // points into the first Wallsubset.
  off_table.sections[1] = 48;
  tracks.emplace_back("off_table.trk", testing_support::track_file_bytes(off_table));
  // Works on a copy, so the added words do not end up in the builder named two.
  tracks.emplace_back("extra_walls.trk", TrackBuilder(two).extra_walls({7, 7}).bytes());
  tracks.emplace_back("tail.trk", testing_support::demo_track().bytes() + "xyz");
  tracks.emplace_back(
      "wrapped.trk",
      TrackBuilder().section(wallsubset(1, 0)).header_word(6, 4 * (65536 + 13)).bytes());
  // One section and width -8191 give 8 x -8191 = -65528 elevation words, whose low 16 bits are 8,
  // just the number of words supplied.
  tracks.emplace_back("elevation_wraps.trk", TrackBuilder()
                                                 .widthtype(-8191)
                                                 .section(wallsubset(1, 0))
                                                 .elevation({1, 2, 3, 4, 5, 6, 7, 8})
                                                 .bytes());
  // 65538 is 65536 + 2, so its low 16 bits match the two sections present.
  tracks.emplace_back("sections_wrap.trk", TrackBuilder()
                                               .section(wallsubset(1, 0))
                                               .section(wallsubset(2, 0))
                                               .header_word(4, 65538)
                                               .bytes());
  // 13 bytes of grass are three words and one byte; the added "x" gives the file the length that
  // its header describes.
  tracks.emplace_back("grass_not_words.trk",
                      TrackBuilder().grass({1, 2, 3}).header_word(5, 13).bytes() + "x");
  tracks.emplace_back("empty.trk", "");
  tracks.emplace_back("short.trk", testing_support::demo_track().bytes().substr(0, 100));
  tracks.emplace_back("text.trk", "not a track at all\n");
  // 16380 is one more than the 16379 words a block holds, so the table is refused.
  tracks.emplace_back("huge.trk", TrackBuilder().header_word(4, 16380).bytes());
  return tracks;
}

// Each track is first decoded and rebuilt alone to work out the expected lines and counts. One
// --check run over all the tracks must then report the same.
TEST(QuobrinCheck, AgreesWithARealDecodeAndRebuild) {
  const auto tracks = tracks_to_check();
  ScratchDir all;
  std::vector<std::string> args = {"--check"};
  std::map<std::string, std::vector<std::string>> expected;  // lines after "NAME: "
  std::size_t clean = 0, warned = 0, failed = 0;
  for (const auto& [name, bytes] : tracks) {
    SCOPED_TRACE(name);
    all.write(name, bytes);
    args.push_back(name);
    // A fresh folder for each track keeps the dumps of one from being rebuilt as another.
    ScratchDir dir;
    dir.write(name, bytes);
    const RunResult decoded = run_program(QUOBRIN_PATH, {name}, dir.path());
    const std::vector<std::string> console = lines_of(decoded.out);
    // The entry is created here, even if no line follows, and the reference stays valid while the
    // map grows.
    std::vector<std::string>& lines = expected[name];
    if (decoded.status != 0) {
      // The failure: the lines after the last of the reading's.
      auto last = std::find_if(console.rbegin(), console.rend(), [](const std::string& l) {
        return l.starts_with("Reading ") || l.starts_with("Track Widthtype") ||
               l.starts_with("Tracksection") || l.find(" data len is ") != std::string::npos ||
               l.find(" Data len is ") != std::string::npos || l.empty();
      });
      // The search runs backwards, so base() is the element just after the last reading line. When
      // the track fails before any such line, the empty line that ends the banner is the one
      // found.
      lines.assign(last.base(), console.end());
      ++failed;
      continue;
    }
    for (const std::string& l : console) {
      if (l.starts_with("WARNING:")) lines.push_back(l);
    }
    const RunResult rebuilt = run_program(DRAVOLT_PATH, {}, dir.path());
    // newtrack.trk is read only when dravolt succeeded, since && stops at a failed status.
    const bool same = rebuilt.status == 0 && dir.read("newtrack.trk") == bytes;
    lines.push_back(same ? "rebuilds byte for byte." : "does not rebuild");
    // A track is clean only if its verdict is its sole line. One that rebuilds after a WARNING,
    // such as wrapped.trk, counts as warned. The conditional yields the counter itself, so ++
    // changes the one chosen.
    ++(same && lines.size() == 1 ? clean : warned);
  }
  // Without a track in each group the comparison below could pass while leaving an outcome
  // untested.
  ASSERT_GT(clean, 0u);
  ASSERT_GT(warned, 0u);
  ASSERT_GT(failed, 0u);
  // Taken after every track is written and before the run, so that any difference later comes from
  // --check.
  const auto before = snapshot(all);
  const RunResult r = run_program(QUOBRIN_PATH, args, all.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(snapshot(all), before);
  std::vector<std::string> lines = lines_of(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), std::to_string(tracks.size()) + " tracks checked: " +
                              std::to_string(clean) + " clean, " + std::to_string(warned) +
                              " with warnings, " + std::to_string(failed) + " failed.");
  // The summary is removed because the loop below takes each line as a name, ": " and a text.
  lines.pop_back();
  std::map<std::string, std::vector<std::string>> checked;
  for (const std::string& l : lines) {
    // The first ": " ends the name; later ones stay in the text, as in a WARNING line.
    const std::size_t colon = l.find(": ");
    ASSERT_NE(colon, std::string::npos) << l;
    std::string rest = l.substr(colon + 2);
    // Cut to the bare verdict, because the expected lines hold no more than that.
    if (rest.starts_with("does not rebuild")) rest = "does not rebuild";
    checked[l.substr(0, colon)].push_back(rest);
  }
  // The order of lines within a track counts, but the order of the tracks does not. A track with
  // no line at all would be missing from checked and fail here.
  EXPECT_EQ(checked, expected);

  // Every track clean: status 0.
  const RunResult demo = run_program(QUOBRIN_PATH, {"--check", "demo.trk"}, all.path());
  EXPECT_EQ(demo.status, 0);
  EXPECT_EQ(demo.out, on_console("demo.trk: rebuilds byte for byte.\n"
                                 "1 track checked: 1 clean, 0 with warnings, 0 failed.\n"));
}

TEST(QuobrinCompare, ListsTheEditAndWritesNothing) {
  ScratchDir dir;
  TrackBuilder edited = testing_support::demo_track();
  // With 4 to 16 added these are the 16 values of the demo, except that value 2 is 250 in place of
  // -2.
  std::vector<int32_t> elevation = {1, 250, 300};
  for (int32_t k = 4; k <= 16; ++k) elevation.push_back(k);
  edited.elevation(elevation);
  // Five more words are 20 bytes, which is why entry 1 goes from 72 to 92 and header word 6 from
  // 124 to 144.
  edited.subsets()[0].records.push_back({1, 2, 3, 4, 5});
  // fixed[12] is word 13, the record count, and has to agree with the records held.
  edited.subsets()[0].fixed[12] = 2;
  dir.write("demo.trk", testing_support::demo_track().bytes());
  dir.write("newtrack.trk", edited.bytes());
  dir.write("other.trk", testing_support::random_track(9).bytes());
  dir.write("text.trk", "not a track");
  struct Case {
    std::vector<std::string> args;
    // A comparison gives 0 for no difference and 1 for some. Errors give 2 with --compare, but 1
    // when --check is present or --compare is absent.
    int status;
    std::string console;  // "" for none; "...": its end only
  } cases[] = {
      {{"--compare", "demo.trk", "newtrack.trk"},
       1,
       "sctndat.txt entry 1: 72 -> 92\n"
       "elevdat.txt row 0 value 2: -2 -> 250\n"
       "wallsdat.txt Wallsubset 0 word 13: 1 -> 2\n"
       "wallsdat.txt Wallsubset 0 record 2 added: 1 2 3 4 5\n"
       "headrdat.txt word 6: 124 -> 144\n"},
      {{"demo.trk", "--compare", "DEMO.TRK"}, 0, ""},
      {{"--compare", "demo.trk", "other.trk"}, 1, "...in all; --all shows them.\n"},
      {{"--all", "demo.trk"}, 1, "quobrin: --all goes with --compare; see quobrin --help.\n"},
      {{"--compare", "demo.trk", "none.trk"}, 2, "none.trk: Can not open none.trk. \n"},
      {{"--compare", "text.trk", "demo.trk"},
       2,
       "...text.trk: Failed to allocate memory to trksectionptr data\n"},
      {{"--compare", "demo.trk"},
       2,
       "quobrin: --compare takes two track files, OLD.trk and NEW.trk.\n"},
      {{"--compare"}, 2, "quobrin: --compare takes two track files, OLD.trk and NEW.trk.\n"},
      {{"--check"}, 1, "No file defined. Format is: quobrin [trackname].trk/n\n"},
      {{"--compare", "-d", "x", "demo.trk", "newtrack.trk"},
       2,
       "quobrin: -d is not used with --check or --compare; see quobrin --help.\n"},
      {{"--check", "-d", "x", "demo.trk"},
       1,
       "quobrin: -d is not used with --check or --compare; see quobrin --help.\n"},
      {{"--check", "--compare", "demo.trk", "newtrack.trk"},
       1,
       "quobrin: --check and --compare do not go together; see quobrin --help.\n"},
  };
  const auto before = snapshot(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult r = run_program(QUOBRIN_PATH, c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    if (c.console.starts_with("...")) {
      EXPECT_NE(r.out.find(on_console(c.console.substr(3))), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.out, on_console(c.console));
    }
    // Compared after each run, so the trace names the case that changed the folder.
    EXPECT_EQ(snapshot(dir), before);
  }
}

// Records added to a Wallsubset move every later trksectionptr entry: one
// line says so, and the records show within the first lines. --all lists
// every line the cap leaves out.
TEST(QuobrinCompare, EntriesMovedTogetherAreOneLineAndAllListsEverything) {
  ScratchDir dir;
  const TrackBuilder track = testing_support::random_track(9);
  TrackBuilder edited = track;
  // A reference, so that the changes reach edited and leave track as the old side.
  auto& first = edited.subsets()[0];
  first.records.push_back({1, 2, 3, 4, 5});
  first.records.push_back({6, 7, 8, 9, 10});
  first.fixed[12] = static_cast<int32_t>(first.records.size());
  dir.write("old.trk", track.bytes());
  dir.write("new.trk", edited.bytes());
  // Entry 0 stays, as the first Wallsubset does not move; entries 1 to last move by two records of
  // five words, 40 bytes.
  const std::size_t last = track.image().sections.size() - 1;
  // Ensures that several entries move, as the single line for a range needs.
  ASSERT_GE(last, 3u);
  const RunResult r = run_program(QUOBRIN_PATH, {"--compare", "old.trk", "new.trk"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.starts_with(
      on_console("sctndat.txt entries 1 to " + std::to_string(last) + ": each +40\n")))
      << r.out;
  // Records are numbered from 1 here, so the last one added bears the new count.
  EXPECT_NE(r.out.find("record " + std::to_string(first.records.size()) + " added: 6 7 8 9 10"),
            std::string::npos)
      << r.out;

  dir.write("other.trk", testing_support::random_track(10).bytes());
  const RunResult capped =
      run_program(QUOBRIN_PATH, {"--compare", "old.trk", "other.trk"}, dir.path());
  const RunResult all =
      run_program(QUOBRIN_PATH, {"--compare", "--all", "old.trk", "other.trk"}, dir.path());
  EXPECT_EQ(all.status, 1);
  const std::size_t in_all = capped.out.find(" in all; --all shows them.");
  ASSERT_NE(in_all, std::string::npos) << capped.out;
  // The count stands between the last ", " before " in all" and that text; 2 skips the comma and
  // space.
  const std::size_t count_at = capped.out.rfind(", ", in_all) + 2;
  const std::size_t count = std::stoul(capped.out.substr(count_at, in_all - count_at));
  // Counting '\n' gives one for each line whether or not a CR stands before it.
  EXPECT_EQ(static_cast<std::size_t>(std::count(all.out.begin(), all.out.end(), '\n')), count);
  // The line end before the closing line is where the capped output is cut. What remains must be
  // the beginning of the full list, so the cap only shortens it.
  EXPECT_TRUE(
      all.out.starts_with(capped.out.substr(0, capped.out.rfind(on_console("\n"), count_at))));
}

}  // namespace
