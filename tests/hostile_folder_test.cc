// A folder may hold anything a zip, a sync tool or another person left in
// it: a replacement record that does not match the folder, links in every
// name a record or the lock uses, a FIFO, a folder swapped for a link part
// way. Whatever it holds, no run loses a file or reaches outside: every
// byte string that was a file in the folder is still one there (in place,
// in earlier-N, or in a record set aside), no file outside changes, and no
// file the run did not make is written into. The cases check that
// property rather than their consoles.
//
// Not under wine: the test-only builds, symbolic links, FIFOs and file
// locks here are POSIX.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "tests/dump_set.h"
#include "tests/folder_walk.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::dumps_of;
using testing_support::lock_of_ours;
using testing_support::other_track;
using testing_support::ScratchDir;
using testing_support::walk;
using testing_support::Walk;

const char* const kPosixOnly =
    "the test-only builds, symbolic links, FIFOs and file locks here are POSIX (a Windows run "
    "holds its folder open so that it can not be swapped, and opens no link)";

const std::string& dump_name(std::size_t k) {
  static const std::vector<std::string> names = track::dump_file_names();
  return names[k];
}

// The folder under test is f/ in the scratch folder; outside/ beside it
// holds files of the dumps' names and a folder of another track's dumps,
// which no run in f/ may touch.
struct Layout {
  ScratchDir root;
  std::string f() const { return root.file("f"); }
  std::string in_f(const std::string& name) const { return root.file("f/" + name); }

  Layout() {
    root.make_folder("f");
    root.make_folder("outside");
    root.make_folder("outside/earlier-1");
    const Sets& s = sets();
    for (std::size_t k = 0; k < 5; ++k) {
      root.write("f/" + dump_name(k), s.earlier[k]);
      root.write("outside/" + dump_name(k), "outside " + dump_name(k));
      root.write("outside/earlier-1/" + dump_name(k), "outside kept " + dump_name(k));
    }
    root.write("f/t.trk", testing_support::track_file_bytes(s.new_image));
    root.write("outside/victim", "the user's file outside");
  }

  struct Sets {
    track::TrackImage new_image = testing_support::demo_track().image();
    std::vector<std::string> earlier = dumps_of(other_track(), "a.trk");
  };
  static const Sets& sets() {
    static const Sets s;
    return s;
  }

  // A quobrin killed at `point` of its replacement, leaving its record.
  void killed_at(const std::string& point) const {
    testing_support::RunLimits limits;
    limits.environment = {{"RUN_POINT", point}, {"RUN_POINT_SIGNAL", std::to_string(SIGKILL)}};
    const auto r = testing_support::run_program(QUOBRIN_AT_POINTS_PATH, {"t.trk"}, f(), limits);
    ASSERT_EQ(r.signal, SIGKILL);
  }

  std::string record() const { return root.read("f/textfiles.replacing"); }
  void set_record(const std::string& text) const { root.write("f/textfiles.replacing", text); }
  // The record's line for a dump.
  std::string line_of(const std::string& dump) const {
    const std::string text = record();
    const std::size_t at = text.find("file\t" + dump + "\t");
    return text.substr(at, text.find('\n', at) + 1 - at);
  }
  std::string temporary_of(const std::string& dump) const {
    const std::string line = line_of(dump);
    const std::size_t from = line.find('\t', 5) + 1;
    return line.substr(from, line.find('\t', from) - from);
  }
};

// "f:DEVICE:INODE:SIZE:TIME" of an entry, as a record names it.
std::string id_of(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "-";
  const char kind = S_ISDIR(st.st_mode) ? 'd' : S_ISLNK(st.st_mode) ? 'l' : 'f';
  return std::string(1, kind) + ":" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) +
         ":" + std::to_string(st.st_size) + ":" +
         std::to_string(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

struct Case {
  std::string name;
  std::function<void(const Layout&)> setup;
  bool posix_only = true;  // a killed test build, a link, a FIFO or a hard link
};

std::vector<Case> cases() {
  std::vector<Case> out;
  out.push_back(
      {"record with its temporaries gone and earlier-1 a plain file", [](const Layout& l) {
         l.killed_at("record written");
         for (std::size_t k = 0; k < 5; ++k) ::unlink(l.in_f(l.temporary_of(dump_name(k))).c_str());
         ASSERT_EQ(::rmdir(l.in_f("earlier-1").c_str()), 0);
         l.root.write("f/earlier-1", "a file named earlier-1");
       }});
  out.push_back({"record naming the user's own copies in earlier-1", [](const Layout& l) {
                   l.root.make_folder("f/earlier-1");
                   std::string text =
                       "set\tt.trk\nearlier\tearlier-1\t" + id_of(l.in_f("earlier-1")) + "\n";
                   for (std::size_t k = 0; k < 5; ++k) {
                     const std::string& d = dump_name(k);
                     l.root.write("f/earlier-1/" + d, "the user's copy of " + d);
                     const std::string kept = "earlier-1/" + d;
                     text += "file\t" + d + "\t" + d + ".tmp1-0\t" + kept + "\t" + kept +
                             "\tmove\tf:1:2:3:4\t" + id_of(l.in_f(kept)) + "\t-\n";
                   }
                   l.set_record(text + "end\n");
                 }});
  out.push_back({"record naming a kept copy that is not the file beside", [](const Layout& l) {
                   l.root.make_folder("f/earlier-1");
                   l.root.write("f/earlier-1/headrdat.txt", "the user's copy of headrdat.txt");
                   l.root.write("f/headrdat.txt.old1-0", "a file the copy does not hold");
                   l.set_record("set\tt.trk\nearlier\tearlier-1\t" + id_of(l.in_f("earlier-1")) +
                                "\nfile\theadrdat.txt\theadrdat.txt.tmp1-0\theadrdat.txt.old1-0\t"
                                "earlier-1/headrdat.txt\tcopy\tf:1:2:3:4\t" +
                                id_of(l.in_f("headrdat.txt.old1-0")) + "\t" +
                                id_of(l.in_f("earlier-1/headrdat.txt")) + "\nend\n");
                 }});
  out.push_back({"earlier-1 made a link outside after the record", [](const Layout& l) {
                   l.killed_at("placing sctndat.txt");
                   ASSERT_EQ(::rename(l.in_f("earlier-1").c_str(), l.root.file("moved").c_str()),
                             0);
                   ASSERT_EQ(::symlink("../outside", l.in_f("earlier-1").c_str()), 0);
                 }});
  out.push_back({"record carrying the identities of files outside", [](const Layout& l) {
                   ASSERT_EQ(::symlink("../outside", l.in_f("earlier-1").c_str()), 0);
                   std::string text =
                       "set\tt.trk\nearlier\tearlier-1\t" + id_of(l.root.file("outside")) + "\n";
                   for (std::size_t k = 0; k < 5; ++k) {
                     const std::string& d = dump_name(k);
                     const std::string kept = "earlier-1/" + d;
                     l.root.write("f/" + d + ".tmp1-0", "planted " + d);
                     text += "file\t" + d + "\t" + d + ".tmp1-0\t" + kept + "\t" + kept +
                             "\tmove\t" + id_of(l.in_f(d + ".tmp1-0")) + "\t" +
                             id_of(l.root.file("outside/" + d)) + "\t-\n";
                   }
                   l.set_record(text + "end\n");
                 }});
  out.push_back({"two record lines for one dump", [](const Layout& l) {
                   l.killed_at("placing sctndat.txt");
                   std::string text = l.record();
                   const std::string line = l.line_of("headrdat.txt");
                   text.insert(text.find("end\n"), line);
                   l.set_record(text);
                 }});
  out.push_back({"record naming itself and the lock", [](const Layout& l) {
                   l.killed_at("moving headrdat.txt");
                   std::string text = l.record();
                   replace_all(text, "file\theadrdat.txt\theadrdat.txt",
                               "file\ttextfiles.replacing\ttextfiles.replacing");
                   replace_all(text, "file\tsctndat.txt\tsctndat.txt",
                               "file\ttextfiles.lock\ttextfiles.lock");
                   l.set_record(text);
                 }});
  out.push_back({"a backup that does not match its record", [](const Layout& l) {
                   l.killed_at("placing sctndat.txt");
                   l.root.write("f/earlier-1/sctndat.txt", "changed since, and longer than it was");
                 }});
  out.push_back({"a target replaced meanwhile by a folder", [](const Layout& l) {
                   l.killed_at("placing elevdat.txt");
                   l.root.make_folder("f/elevdat.txt");
                   l.root.write("f/elevdat.txt/inside", "a file in the folder");
                 }});
  out.push_back({"a temporary replaced by a link outside", [](const Layout& l) {
                   l.killed_at("moving sctndat.txt");
                   const std::string temp = l.in_f(l.temporary_of("elevdat.txt"));
                   ::unlink(temp.c_str());
                   ASSERT_EQ(::symlink("../outside/elevdat.txt", temp.c_str()), 0);
                 }});
  out.push_back({"a dump replaced by a link outside", [](const Layout& l) {
                   l.killed_at("moving sctndat.txt");
                   ::unlink(l.in_f("sctndat.txt").c_str());
                   ASSERT_EQ(::symlink("../outside/sctndat.txt", l.in_f("sctndat.txt").c_str()), 0);
                 }});
  out.push_back(
      {"the record a link to a record outside", [](const Layout& l) {
         l.killed_at("placing sctndat.txt");
         ASSERT_EQ(
             ::rename(l.in_f("textfiles.replacing").c_str(), l.root.file("outside/record").c_str()),
             0);
         ASSERT_EQ(::symlink("../outside/record", l.in_f("textfiles.replacing").c_str()), 0);
       }});
  out.push_back({"the record a hard link", [](const Layout& l) {
                   l.killed_at("placing sctndat.txt");
                   ASSERT_EQ(::link(l.in_f("textfiles.replacing").c_str(),
                                    l.root.file("outside/record").c_str()),
                             0);
                 }});
  out.push_back({"the record a FIFO", [](const Layout& l) {
                   ASSERT_EQ(::mkfifo(l.in_f("textfiles.replacing").c_str(), 0644), 0);
                 }});
  out.push_back(
      {"the lock a hard link to a file outside", [](const Layout& l) {
         ASSERT_EQ(::link(l.root.file("outside/victim").c_str(), l.in_f("textfiles.lock").c_str()),
                   0);
       }});
  out.push_back({"the lock a long file of another kind",
                 [](const Layout& l) {
                   l.root.write("f/textfiles.lock",
                                "notes the user keeps in a file of this name\n");
                 },
                 false});
  return out;
}

struct ProgramRun {
  const char* label;
  const char* program;
  std::vector<std::string> args;
};

const ProgramRun kRuns[] = {{"quobrin", QUOBRIN_PATH, {"t.trk"}},
                            {"dravolt", DRAVOLT_PATH, {}},
                            {"dravolt --check", DRAVOLT_PATH, {"--check"}}};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class HostileFolder : public testing::TestWithParam<Case> {};

TEST_P(HostileFolder, NoRunLosesAFileOrReachesOutside) {
  if (GetParam().posix_only && testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  for (const ProgramRun& run : kRuns) {
    SCOPED_TRACE(run.label);
    Layout l;
    GetParam().setup(l);
    if (testing::Test::HasFatalFailure()) return;
    const Walk before = walk(l.f());
    const Walk outside_before = walk(l.root.file("outside"));
    // A writer holds a FIFO in the record's place open, as a hostile one would.
    const int fifo = ::open(l.in_f("textfiles.replacing").c_str(), O_RDWR | O_NONBLOCK);
    testing_support::RunLimits limits;
    limits.alarm_seconds = 8;
    const auto r = testing_support::run_program(run.program, run.args, l.f(), limits);
    if (fifo >= 0) ::close(fifo);
    EXPECT_EQ(r.signal, 0) << "the run hung";
    const Walk after = walk(l.f());
    EXPECT_EQ(testing_support::broken(before, after, outside_before, walk(l.root.file("outside"))),
              "");
    if (run.args == std::vector<std::string>{"--check"}) {
      // A check writes nothing: its own lock is the one file it may make,
      // and one that stood before (a killed run's) stays as it was.
      std::map<std::string, std::string> entries = after.entries;
      if (!before.entries.contains("textfiles.lock")) entries.erase("textfiles.lock");
      EXPECT_EQ(entries, before.entries);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFolder, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           return testing_support::test_name(param.param.name);
                         });

}  // namespace

namespace {

// The earlier dumps, those of a.trk.
std::vector<std::string> dumps_in(const std::string& folder) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < 5; ++k) {
    const Walk w = walk(folder);
    const auto found = w.entries.find(dump_name(k));
    out.push_back(found == w.entries.end() ? "(missing)" : found->second.substr(2));
  }
  return out;
}

// A dump that is a link to a FIFO a writer holds open, beside edited dumps
// that quobrin keeps: the link's target holds no bytes to copy into
// earlier-N, and the run stops at once with nothing replaced, never
// waiting on the FIFO with the folder locked.
TEST(HostileFolder, DumpThatIsALinkToAFifoIsNeverWaitedOn) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  Layout l;
  ASSERT_EQ(::mkfifo(l.root.file("outside/fifo").c_str(), 0644), 0);
  ::unlink(l.in_f("headrdat.txt").c_str());
  ASSERT_EQ(::symlink("../outside/fifo", l.in_f("headrdat.txt").c_str()), 0);
  const Walk before = walk(l.f());
  const Walk outside = walk(l.root.file("outside"));
  const int writer = ::open(l.root.file("outside/fifo").c_str(), O_RDWR | O_NONBLOCK);
  testing_support::RunLimits limits;
  limits.alarm_seconds = 8;
  const auto r = testing_support::run_program(QUOBRIN_PATH, {"t.trk"}, l.f(), limits);
  ::close(writer);
  EXPECT_EQ(r.signal, 0) << "the run hung";
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(walk(l.f()).entries, before.entries);
  EXPECT_EQ(walk(l.root.file("outside")).entries, outside.entries);
}

// quobrin -d DIR, DIR swapped for a link to another folder once the first
// earlier dump is moved away: the run goes on in the folder it holds open
// and the other folder, its edited dumps, stays as it was.
// The folder f moved to d with its track t.trk beside it, so that the test
// builds' swap point can put a link in d's place while `quobrin -d d t.trk`
// runs from the root.
void move_into_d(const Layout& l) {
  ASSERT_EQ(::rename(l.f().c_str(), l.root.file("d").c_str()), 0);
  ASSERT_EQ(::rename(l.root.file("d/t.trk").c_str(), l.root.file("t.trk").c_str()), 0);
}

// `quobrin -d d t.trk`, stopped at `point` to do `what` (swap:d:other...).
testing_support::RunResult decode_into_d(const Layout& l, const char* point,
                                         const std::string& what) {
  testing_support::RunLimits limits;
  limits.environment = {{"RUN_POINT", point}, {"RUN_POINT_SIGNAL", what}};
  return testing_support::run_program(QUOBRIN_AT_POINTS_PATH, {"-d", "d", "t.trk"}, l.root.path(),
                                      limits);
}

TEST(HostileFolder, FolderSwappedForALinkPartWayLeavesTheOtherFolderAlone) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  Layout l;
  l.root.make_folder("other");
  for (std::size_t k = 0; k < 5; ++k) {
    l.root.write("other/" + dump_name(k), "the other folder's edited " + dump_name(k));
  }
  const Walk other = walk(l.root.file("other"));
  move_into_d(l);
  const auto r = decode_into_d(l, "placing headrdat.txt", "swap:d:other");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(walk(l.root.file("other")).entries, other.entries);
  EXPECT_EQ(dumps_in(l.root.file("d.away/earlier-1")), Layout::sets().earlier);
  EXPECT_EQ(dumps_in(l.root.file("d.away")), dumps_of(Layout::sets().new_image, "t.trk"));
}

// The same swap once headrdat.txt is written, the other folder holding the
// new track's dumps and the folder the run holds a number edited in
// wallsdat.txt: the dumps written after the swap are compared with those
// the run replaces, not the other folder's, so the edit is kept in
// earlier-1.
TEST(HostileFolder, FolderSwappedForALinkPartWayKeepsTheEditsItHolds) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  Layout l;
  const std::vector<std::string> fresh = dumps_of(Layout::sets().new_image, "t.trk");
  l.root.make_folder("other");
  for (std::size_t k = 0; k < 5; ++k) {
    l.root.write("other/" + dump_name(k), fresh[k]);
    l.root.write("f/" + dump_name(k), fresh[k]);
  }
  std::string edited = fresh[4];
  edited.replace(edited.rfind("0000000010"), 10, "0000000077");
  l.root.write("f/wallsdat.txt", edited);
  move_into_d(l);
  const auto r = decode_into_d(l, "d/headrdat.txt", "swap:d:other");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(l.root.read("d.away/earlier-1/wallsdat.txt"), edited);
  EXPECT_EQ(dumps_in(l.root.file("d.away")), fresh);
}

// The same swap, the earlier dumps those of a.trk, which only the other
// folder holds: the track their line 2 names is looked for in the folder
// the run holds, so they are kept in earlier-1.
TEST(HostileFolder, FolderSwappedForALinkPartWayFindsNoTrackInTheOtherFolder) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  Layout l;
  l.root.make_folder("other");
  l.root.write("other/a.trk", testing_support::track_file_bytes(other_track()));
  move_into_d(l);
  const auto r = decode_into_d(l, "d/headrdat.txt", "swap:d:other");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(dumps_in(l.root.file("d.away/earlier-1")), Layout::sets().earlier);
}

// The same swap, then SIGTERM: the run's temporaries are removed from the
// folder it holds, never looked for through the link.
TEST(HostileFolder, FolderSwappedForALinkPartWayThenASignalRemovesTheTemporariesItMade) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  Layout l;
  l.root.make_folder("other");
  move_into_d(l);
  const Walk before = walk(l.root.file("d"));
  const auto r = decode_into_d(l, "d/sctndat.txt", "swap:d:other:" + std::to_string(SIGTERM));
  EXPECT_EQ(r.signal, SIGTERM);
  std::map<std::string, std::string> left = walk(l.root.file("d.away")).entries;
  left.erase("textfiles.lock");  // a killed run's, which does no harm
  EXPECT_EQ(left, before.entries);
}

const std::string kLockRefused =
    "textfiles.lock is not a plain file of its own (a link, a folder, or a file with other "
    "names); nothing was done. Remove it and run again.\n";

// A lock file that can not be used, in a folder the runs may write: three
// runs at once each stop, none goes on unlocked, and nothing changes.
TEST(HostileFolder, LockThatCanNotBeUsedStopsEachOfThreeRunsAtOnce) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const struct {
    const char* name;
    std::function<void(const Layout&)> make;
    bool unopenable = false;
  } locks[] = {
      {"a link to a file outside",
       [](const Layout& l) {
         ASSERT_EQ(::symlink("../outside/victim", l.in_f("textfiles.lock").c_str()), 0);
       }},
      {"a folder", [](const Layout& l) { l.root.make_folder("f/textfiles.lock"); }},
      {"a file the runs may not open",
       [](const Layout& l) {
         l.root.write("f/textfiles.lock", "");
         ASSERT_EQ(::chmod(l.in_f("textfiles.lock").c_str(), 0), 0);
       },
       true},
  };
  for (const auto& c : locks) {
    SCOPED_TRACE(c.name);
    Layout l;
    l.root.write("f/a.trk", testing_support::track_file_bytes(other_track()));
    c.make(l);
    testing_support::RunLimits limits;
    if (c.unopenable && ::geteuid() == 0) {  // root may open any file
      limits.unprivileged = true;
      testing_support::unprivileged_folder(l.root.path());
      testing_support::unprivileged_folder(l.f());
    }
    const Walk before = walk(l.f());
    const Walk outside = walk(l.root.file("outside"));
    const ProgramRun runs[] = {{"quobrin t.trk", QUOBRIN_PATH, {"t.trk"}},
                               {"quobrin a.trk", QUOBRIN_PATH, {"a.trk"}},
                               {"dravolt", DRAVOLT_PATH, {}}};
    testing_support::RunResult results[3];
    std::vector<std::thread> threads;
    for (int k = 0; k < 3; ++k) {
      threads.emplace_back([&, k] {
        results[k] = testing_support::run_program(runs[k].program, runs[k].args, l.f(), limits);
      });
    }
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(results[k].status, 1) << runs[k].label;
      EXPECT_TRUE(results[k].out.ends_with(testing_support::on_console(kLockRefused)))
          << runs[k].label << ": " << results[k].out;
    }
    EXPECT_EQ(walk(l.f()).entries, before.entries);
    EXPECT_EQ(walk(l.root.file("outside")).entries, outside.entries);
  }
}

// Four runs at once after a killed one: one finishes the replacement, and
// none of the others, which find the record gone once they hold the lock,
// says it could not.
TEST(HostileFolder, RunsAtOnceAfterAKilledOneFinishItOnceAndSayNothingFalse) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    Layout l;
    l.killed_at("placing elevdat.txt");
    testing_support::RunResult results[4];
    std::vector<std::thread> threads;
    for (auto& result : results) {
      threads.emplace_back([&] { result = testing_support::run_program(DRAVOLT_PATH, {}, l.f()); });
    }
    for (std::thread& t : threads) t.join();
    int finished = 0;
    for (const auto& r : results) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out.find("Could not finish"), std::string::npos) << r.out;
      finished += r.out.find("Finished replacing") != std::string::npos;
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(dumps_in(l.f()), dumps_of(Layout::sets().new_image, "t.trk"));
  }
}

// Standard output closed at start: no file of the run takes its number, so
// the console's text goes into none (the lock file least of all), the
// dumps are written as usual, and the run ends with status 1. With the lock
// a hard link to a file outside, that file is not written either.
TEST(HostileFolder, ClosedConsoleWritesIntoNoFile) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  testing_support::RunLimits closed;
  closed.closed_standard_files = true;
  {
    Layout l;
    const auto r = testing_support::run_program(QUOBRIN_PATH, {"t.trk"}, l.f(), closed);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dumps_in(l.f()), dumps_of(Layout::sets().new_image, "t.trk"));
    for (const auto& [path, entry] : walk(l.f()).entries) {
      EXPECT_EQ(entry.find("Reading Header data"), std::string::npos) << path;
    }
  }
  {
    Layout l;
    ASSERT_EQ(::link(l.root.file("outside/victim").c_str(), l.in_f("textfiles.lock").c_str()), 0);
    const Walk before = walk(l.f());
    const auto r = testing_support::run_program(QUOBRIN_PATH, {"t.trk"}, l.f(), closed);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(l.root.read("outside/victim"), "the user's file outside");
    EXPECT_EQ(walk(l.f()).entries, before.entries);
  }
}

}  // namespace
