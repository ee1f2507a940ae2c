// dravolt on named folders, end to end: each folder's dumps become its own
// newtrack.trk, or the -o file; --check writes nothing; names that can not
// be meant are refused before any file is read.
#include <gtest/gtest.h>

#include <map>

#include "tests/dravolt_console.h"
#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::on_console;
using testing_support::run_program;
using testing_support::ScratchDir;

const std::string& kBanner = testing_support::kDravoltBanner;
const std::string& kOpened = testing_support::kOpenedDumps;
const std::string kBadLine = "elevdat.txt:5: a number is due but \"+11\" stands there.\n";
// A file in a folder named without a separator at its end, as messages
// name it: joined by the system's separator ("a\\newtrack.trk" on Windows).
std::string in(const std::string& folder, const std::string& file) {
  return folder + (testing_support::under_wine() ? "\\" : "/") + file;
}

// Folder bad's run after its banner, the folder named as `bad`.
std::string bad_run(const std::string& bad) {
  return "Opening headrdat.txt....OK.\nOpening sctndat.txt....OK.\nOpening elevdat.txt....OK.\n" +
         bad + kBadLine;
}
const std::string kBad = bad_run(in("bad", ""));

const std::string kExists = ": that file exists; dravolt replaces it only with --force (-f).\n";

std::string written(const std::string& name) {
  return "Opening a NEW TRACK *.trk file... \nOpening " + name +
         "....\nOK.\nOK.\n End of program.\n";
}

// Folders a and b hold the worked example's dumps, bad the same with a
// "+11" in elevdat.txt, mixed with an elevdat.txt of another track; a track
// file and an earlier newtrack.trk beside them, and one in a.
void fill(const ScratchDir& dir, const std::string& demo) {
  // A number in the track's name on line 2 is no number of the dump's.
  const testing_support::DumpSet dumps =
      testing_support::format_dumps(testing_support::demo_track().image(), "2026 laps.trk");
  for (const char* folder : {"a", "b", "bad"}) {
    dir.make_folder(folder);
    for (std::size_t k = 0; k < dumps.files.size(); ++k) {
      dir.write(std::string(folder) + "/" + track::kDumps[k].file_name, dumps.files[k]->view());
    }
  }
  dir.write("bad/elevdat.txt", "v\nd\nh\n0 1 2 3 4 5 6 7 8\n1 9 10 +11 12 13 14 15 16\n");
  // Folder mixed: the same, its elevdat.txt from a track of another name.
  dir.make_folder("mixed");
  for (std::size_t k = 0; k < dumps.files.size(); ++k) {
    dir.write(std::string("mixed/") + track::kDumps[k].file_name, dumps.files[k]->view());
  }
  const testing_support::DumpSet other =
      testing_support::format_dumps(testing_support::demo_track().image(), "other.trk");
  dir.write("mixed/elevdat.txt", other.files[2]->view());
  // Folder stale: a's dumps with trksectionptr entry 1 and header word 6
  // edited, each in a copy of its own.
  dir.make_folder("stale");
  dir.make_folder("word6");
  for (std::size_t k = 0; k < dumps.files.size(); ++k) {
    for (const char* folder : {"stale/", "word6/"}) {
      dir.write(folder + std::string(track::kDumps[k].file_name), dumps.files[k]->view());
    }
  }
  std::string table = dir.read("stale/sctndat.txt");
  dir.write("stale/sctndat.txt", table.replace(table.find("001 0000000072"), 14, "001 0000000076"));
  std::string header = dir.read("word6/headrdat.txt");
  dir.write("word6/headrdat.txt",
            header.replace(header.find("006 0000000124"), 14, "006 0000000144"));
  dir.write("mytrack.trk", demo);
  dir.write("newtrack.trk", "earlier track");
  dir.write("a/newtrack.trk", "earlier track");
}

TEST(DravoltFolders, EachFolderItsTrackOrNothing) {
  const std::string demo = testing_support::demo_track().bytes();
  const std::string refused_o = "dravolt: -o ";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string console;
    std::vector<std::string> made;  // the files written, each the worked example
  } cases[] = {
      {{"a"}, 0, kBanner + kOpened + written(in("a", "newtrack.trk")), {"a/newtrack.trk"}},
      {{"bad/"}, 1, kBanner + bad_run("bad/"), {}},
      {{"a", "bad", "b"},
       1,
       "\n== a\n" + kBanner + kOpened + written(in("a", "newtrack.trk")) + "\n== bad\n" + kBanner +
           kBad + "\n== b\n" + kBanner + kOpened + written(in("b", "newtrack.trk")) +
           "2 folders rebuilt, 1 failed.\n",
       {"a/newtrack.trk", "b/newtrack.trk"}},
      {{"-o", "track3.trk", "a"}, 0, kBanner + kOpened + written("track3.trk"), {"track3.trk"}},
      {{"--output", "b/t.trk", "a"}, 0, kBanner + kOpened + written("b/t.trk"), {"b/t.trk"}},
      // -o replaces a file that exists only with --force, and refuses it
      // before any text file is read; a file under another case is that
      // file. -o naming the folder's own newtrack.trk is plain dravolt.
      {{"-o", "MYTRACK.TRK", "a"}, 1, refused_o + "MYTRACK.TRK" + kExists, {}},
      {{"-o", "newtrack.trk", "bad"}, 1, refused_o + "newtrack.trk" + kExists, {}},
      {{"--check", "-o", "newtrack.trk", "a"}, 1, refused_o + "newtrack.trk" + kExists, {}},
      {{"-f", "-o", "newtrack.trk", "a"},
       0,
       kBanner + kOpened + written("newtrack.trk"),
       {"newtrack.trk"}},
      {{"--force", "-o", "newtrack.trk", "bad"}, 1, kBanner + kBad, {}},
      {{"-o", "a/NEWTRACK.TRK", "a"},
       0,
       kBanner + kOpened + written("a/NEWTRACK.TRK"),
       {"a/newtrack.trk"}},
      {{"--check", "a"},
       0,
       kBanner + kOpened + "Checked: " + in("a", "newtrack.trk") +
           " would be written; nothing was.\n",
       {}},
      {{"--check", "b", "bad"},
       1,
       "\n== b\n" + kBanner + kOpened + "Checked: " + in("b", "newtrack.trk") +
           " would be written; nothing was.\n" + "\n== bad\n" + kBanner + kBad +
           "1 folder checked, 1 failed.\n",
       {}},
      {{"-q", "a", "bad", "b"},
       1,
       in("bad", kBadLine) + "2 folders rebuilt, 1 failed.\n",
       {"a/newtrack.trk", "b/newtrack.trk"}},
      {{"-q", "-o", "t.trk", "a"}, 0, " End of program.\n", {"t.trk"}},
      {{"-q", "bad", "b"},
       1,
       in("bad", kBadLine) + "1 folder rebuilt, 1 failed.\n",
       {"b/newtrack.trk"}},
      {{"-q", "--check", "a"},
       0,
       "Checked: " + in("a", "newtrack.trk") + " would be written; nothing was.\n",
       {}},
      {{"-q", "-s", "-o", "t.trk", "mixed"},
       1,
       "WARNING: the text files come from different tracks: headrdat.txt for 2026 laps.trk, "
       "elevdat.txt for other.trk.\nStopped by --strict: t.trk was not written.\n",
       {}},
      // Each message about a dump starts with its place, the folder in front.
      {{"-q", "--check", "stale"},
       0,
       "WARNING: " + in("stale", "sctndat.txt") +
           ":5: trksectionptr entry 1 is 76 but Wallsubset 1 starts at byte 72.\n" +
           "Run dravolt --recompute to compute header words 5 and 6 and the trksectionptr table "
           "from the text files.\nChecked: " +
           in("stale", "newtrack.trk") + " would be written; nothing was.\n",
       {}},
      {{"-q", "word6"},
       1,
       in("word6", "headrdat.txt") +
           ":10: header word 6 is 144 but the Wallsubsets hold 124 bytes; run dravolt "
           "--recompute to write the track with the lengths it holds.\n",
       {}},
      {{"a", "mytrack.trk"},
       1,
       "dravolt: mytrack.trk is not a folder; dravolt reads the text files in a folder (see "
       "dravolt --help).\n",
       {}},
      {{"nowhere"},
       1,
       "dravolt: nowhere is not a folder; dravolt reads the text files in a folder (see "
       "dravolt --help).\n",
       {}},
      {{"-o", "x.trk", "a", "b"},
       1,
       refused_o + "names one track file, so it takes one folder at most; see dravolt --help.\n",
       {}},
      {{"-o", "-", "a"},
       1,
       refused_o + "-: dravolt writes the track to a file, never to standard output; name a "
                   "file.\n",
       {}},
      {{"-o", "b", "a"}, 1, refused_o + "b is a folder; name the track file to write.\n", {}},
      {{"-o", "a/HEADRDAT.TXT", "a"},
       1,
       refused_o + "a/HEADRDAT.TXT would write over one of the text files dravolt reads; name "
                   "another file.\n",
       {}},
      // The record of a replacement and the lock file are the programs' own.
      {{"-o", "a/TextFiles.Replacing", "a"},
       1,
       refused_o + "a/TextFiles.Replacing would write over a file that quobrin and dravolt keep "
                   "beside the text files; name another file.\n",
       {}},
      {{"-o", "textfiles.lock"},
       1,
       refused_o + "textfiles.lock would write over a file that quobrin and dravolt keep beside "
                   "the text files; name another file.\n",
       {}},
      // and so is a record set aside.
      {{"-o", "textfiles.replacing-2"},
       1,
       refused_o + "textfiles.replacing-2 would write over a file that quobrin and dravolt keep "
                   "beside the text files; name another file.\n",
       {}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE("dravolt" + line);
    ScratchDir dir;
    fill(dir, demo);
    std::map<std::string, std::string> expected = dir.tree();
    for (const std::string& name : c.made) expected[name] = demo;
    auto r = run_program(DRAVOLT_PATH, c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, on_console(c.console));
    EXPECT_EQ(dir.tree(), expected);
  }
}

// A file that appears in -o's place while dravolt writes is left as it is.
TEST(DravoltFolders, OutputThatAppearsMeanwhileIsNotReplaced) {
  if (testing_support::under_wine()) {
    GTEST_SKIP() << "Not run under wine: the test-only builds that stop at a set point of the "
                    "run are Linux programs";
  }
  ScratchDir dir;
  fill(dir, testing_support::demo_track().bytes());
  testing_support::RunLimits limits;
  limits.environment = {{"RUN_POINT", "t.trk"}, {"RUN_POINT_SIGNAL", "file:t.trk"}};
  std::map<std::string, std::string> expected = dir.tree();
  expected["t.trk"] = "appeared\n";
  auto r = run_program(DRAVOLT_AT_POINTS_PATH, {"-o", "t.trk", "a"}, dir.path(), limits);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner + kOpened +
                       "Opening a NEW TRACK *.trk file... \nOpening t.trk....\nOK.\n" +
                       "Can not write t.trk.\n");
  EXPECT_EQ(dir.tree(), expected);
}

}  // namespace
