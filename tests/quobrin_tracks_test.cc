// quobrin's command line beyond one track in the current folder, end to
// end: -d DIR and several tracks, each into a folder of its own. What a
// track's run prints and writes is judged against plain `quobrin TRACK` in
// a folder of its own, which the other tests fix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "tests/scratch.h"
#include "tests/track_builder.h"

namespace {

using testing_support::on_console;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::ScratchDir;

using Files = std::map<std::string, std::string>;  // relative path -> bytes

// Names only, where the trees differ: the bytes of tracks are long.
void expect_same_tree(const Files& actual, const Files& expected) {
  for (const auto& [path, bytes] : actual) {
    EXPECT_TRUE(expected.contains(path)) << "unexpected " << path;
    if (expected.contains(path)) {
      EXPECT_TRUE(expected.at(path) == bytes) << path << " differs";
    }
  }
  for (const auto& [path, bytes] : expected) EXPECT_TRUE(actual.contains(path)) << "no " << path;
}

// The tracks the runs read: two well-formed ones and a file that is none.
void write_inputs(const ScratchDir& dir) {
  dir.make_folder("x");
  dir.write("a.trk", testing_support::demo_track().bytes());
  dir.write("b", testing_support::random_track(7).bytes());
  dir.write("x/c.TRK", testing_support::random_track(8).bytes());
  dir.write("bad.trk", "not a track");
}

// What plain `quobrin TRACK` prints and writes, with the same inputs.
struct PlainRun {
  RunResult run;
  Files dumps;  // the files it made
};
PlainRun plain_run(const std::string& track) {
  ScratchDir dir;
  write_inputs(dir);
  const Files before = dir.tree();
  PlainRun plain{run_program(QUOBRIN_PATH, {track}, dir.path()), {}};
  for (const auto& [path, bytes] : dir.tree()) {
    if (!before.contains(path)) plain.dumps[path] = bytes;
  }
  return plain;
}

TEST(QuobrinTracks, EachTrackGoesIntoItsFolderWithItsOwnConsole) {
  struct Case {
    std::vector<std::string> args;
    // Each track as typed, the folder its dumps are in ("" when it fails),
    // and among several the heading its lines go under.
    std::vector<std::tuple<std::string, std::string, std::string>> tracks;
    std::string closing;
    int status;
  } cases[] = {
      {{"a.trk"}, {{"a.trk", "", ""}}, "", 0},
      {{"-d", "out", "a.trk"}, {{"a.trk", "out/", ""}}, "", 0},
      {{"--directory", "x", "x/c.TRK"}, {{"x/c.TRK", "x/", ""}}, "", 0},
      {{"--directory=x", "a.trk"}, {{"a.trk", "x/", ""}}, "", 0},
      {{"a.trk", "b", "x/c.TRK"},
       {{"a.trk", "a/", "a"}, {"b", "b.d/", "b.d"}, {"x/c.TRK", "c/", "c"}},
       "3 tracks decoded, 0 failed.\n",
       0},
      {{"b", "-d", "out", "bad.trk", "a.trk", "none.trk"},
       {{"b", "out/b.d/", "out/b.d"},
        {"bad.trk", "", "out/bad"},
        {"a.trk", "out/a/", "out/a"},
        {"none.trk", "", "out/none"}},
       "2 tracks decoded, 2 failed.\n",
       1},
      {{"-d", "out", "bad.trk"}, {{"bad.trk", "", ""}}, "", 1},  // out, made for it, is removed
      {{"-d", "out", "bad.trk", "none.trk"},
       {{"bad.trk", "", "out/bad"}, {"none.trk", "", "out/none"}},
       "0 tracks decoded, 2 failed.\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ScratchDir dir;
    write_inputs(dir);
    Files expected = dir.tree();
    std::string console;
    for (const auto& [track, folder, heading] : c.tracks) {
      const PlainRun plain = plain_run(track);
      if (!heading.empty()) console += on_console("\n== " + heading + "\n");
      console += plain.run.out;
      for (const auto& [path, bytes] : plain.dumps) expected[folder + path] = bytes;
      // The folders that hold dumps.
      for (std::string f = folder; !f.empty() && plain.run.status == 0;) {
        f.pop_back();
        expected[f] = "<folder>";
        f = f.substr(0, f.find_last_of('/') + 1);
      }
    }
    const RunResult r = run_program(QUOBRIN_PATH, c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, console + on_console(c.closing));
    expect_same_tree(dir.tree(), expected);
  }
}

// cmd.exe hands "*.trk" over as typed; the Windows programs expand it as a
// Unix shell would have.
TEST(QuobrinTracks, WildcardsAreExpandedOnWindows) {
  if (!testing_support::under_wine()) GTEST_SKIP() << "the shell expands them";
  ScratchDir dir;
  write_inputs(dir);
  const RunResult r = run_program(QUOBRIN_PATH, {"*.trk"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with(on_console("1 track decoded, 1 failed.\n"))) << r.out;
  EXPECT_TRUE(dir.tree().contains("a/headrdat.txt"));
}

// Refused before anything is read or written: nothing changes.
TEST(QuobrinTracks, RefusedCommandLinesWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string console;
  } cases[] = {
      {{"a.trk", "A.TRK"},
       "quobrin: a.trk and A.TRK would both go into the folder a.\n"
       "Decode them in two runs, or rename one; nothing was written.\n"},
      {{"-d", "new", "b", "a.trk", "x/a.trk"},
       "quobrin: a.trk and x/a.trk would both go into the folder new/a.\n"
       "Decode them in two runs, or rename one; nothing was written.\n"},
      {{"b", "b.d.trk"},
       "quobrin: b and b.d.trk would both go into the folder b.d.\n"
       "Decode them in two runs, or rename one; nothing was written.\n"},
      {{"-d", "a.trk", "b"}, "quobrin: a.trk is not a folder.\n"},
      {{"-d", "none/new", "b"}, "quobrin: Can not make the folder none/new.\n"},
      {{"b", "-d"}, "quobrin: -d needs DIR after it; see quobrin --help.\n"},
      {{"b", "--directory"}, "quobrin: --directory needs DIR after it; see quobrin --help.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ScratchDir dir;
    write_inputs(dir);
    const Files before = dir.tree();
    const RunResult r = run_program(QUOBRIN_PATH, c.args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, on_console(c.console));
    expect_same_tree(dir.tree(), before);
  }
}

// A track's folder that is a file fails that track only; a write that
// fails removes the folder made for it, and DIR when it was made for them.
TEST(QuobrinTracks, FailedTrackLeavesNoFolderOfItsOwn) {
  {
    ScratchDir dir;
    write_inputs(dir);
    dir.write("a", "a file");
    Files expected = dir.tree();
    const PlainRun b = plain_run("b");
    for (const auto& [path, bytes] : b.dumps) expected["b.d/" + path] = bytes;
    expected["b.d"] = "<folder>";
    const RunResult r = run_program(QUOBRIN_PATH, {"a.trk", "b"}, dir.path());
    EXPECT_EQ(r.status, 1);
    const std::string a_reading = plain_run("a.trk").run.out;
    EXPECT_EQ(r.out, on_console("\n== a\n") +
                         a_reading.substr(0, a_reading.find("Opening headrdat")) +
                         on_console("quobrin: a is not a folder.\n\n== b.d\n") + b.run.out +
                         on_console("1 track decoded, 1 failed.\n"));
    expect_same_tree(dir.tree(), expected);
  }
  for (const std::vector<std::string>& args : {std::vector<std::string>{"a.trk", "d_copy"},
                                               {"-d", "new", "a.trk"},
                                               {"-d", "new", "d_copy", "a.trk"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    ScratchDir dir;
    write_inputs(dir);
    dir.write("d_copy", testing_support::demo_track().bytes());
    const Files before = dir.tree();
    testing_support::RunLimits limits;
    limits.file_size_limit = 500;  // below the walls dump of each track
    const RunResult r = run_program(QUOBRIN_PATH, args, dir.path(), limits);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(on_console("Can not write wallsdat.txt. \n")), std::string::npos) << r.out;
    expect_same_tree(dir.tree(), before);
  }
}

}  // namespace
