// The five dumps are one set whatever ends a run: a SIGKILL at each step of
// their replacement, a rename that fails part way, two runs at once, a
// folder that can not be read for its sync; the run after an interruption
// finishes it and removes what ended runs left behind.
//
// Not under wine: the test-only builds, SIGKILL, flock and mode bits are
// POSIX.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::dumps_of;
using testing_support::on_console;
using testing_support::other_track;
using testing_support::ScratchDir;

const char* const kPosixOnly =
    "the test-only builds, SIGKILL, file locks and folder modes here are POSIX";

// The earlier set (of a.trk) in the folder and t.trk, whose set replaces it.
struct Sets {
  track::TrackImage earlier_image = other_track();
  track::TrackImage new_image = testing_support::demo_track().image();
  std::vector<std::string> earlier = dumps_of(earlier_image, "a.trk");
  std::vector<std::string> fresh = dumps_of(new_image, "t.trk");

  void lay_out(const ScratchDir& dir) const {
    dir.write("t.trk", testing_support::track_file_bytes(new_image));
    for (std::size_t k = 0; k < earlier.size(); ++k) {
      dir.write(track::kDumps[k].file_name, earlier[k]);
    }
  }
};

std::vector<std::string> dumps_in(const ScratchDir& dir, const std::string& folder = "") {
  std::vector<std::string> out;
  for (const track::DumpLayout& dump : track::kDumps) {
    const std::string name = folder + dump.file_name;
    struct stat st;
    const bool there = ::lstat(dir.file(name).c_str(), &st) == 0;
    out.push_back(!there ? "(missing)" : S_ISDIR(st.st_mode) ? "(folder)" : dir.read(name));
  }
  return out;
}

const std::string kKept =
    "WARNING: the text files here held other text; they are kept in earlier-1.\n";

// Nothing of a replacement is left: no temporary, no file moved aside, no record.
void expect_no_leftovers(const ScratchDir& dir) {
  for (const std::string& entry : dir.entries()) {
    EXPECT_EQ(entry.find(".tmp"), std::string::npos) << entry;
    EXPECT_EQ(entry.find(".old"), std::string::npos) << entry;
    EXPECT_NE(entry, "textfiles.replacing");
  }
}

testing_support::RunLimits at_point(const std::string& point, const std::string& what) {
  testing_support::RunLimits limits;
  limits.environment = {{"RUN_POINT", point}, {"RUN_POINT_SIGNAL", what}};
  return limits;
}

std::vector<std::string> set_points() {
  std::vector<std::string> points = {"record written"};
  for (const track::DumpLayout& dump : track::kDumps) {
    points.push_back(std::string("moving ") + dump.file_name);
    points.push_back(std::string("placing ") + dump.file_name);
  }
  points.push_back("placed");
  points.push_back("removing the record");
  return points;
}

const std::string kFinished = "Finished replacing the text files of t.trk, interrupted earlier.\n";

TEST(Replacement, KilledAtEachStepTheNextRunFinishesIt) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  const std::vector<std::string> points = set_points();
  for (std::size_t k = 0; k < points.size(); ++k) {
    SCOPED_TRACE(points[k]);
    ScratchDir dir;
    sets.lay_out(dir);
    auto killed = testing_support::run_program(QUOBRIN_AT_POINTS_PATH, {"t.trk"}, dir.path(),
                                               at_point(points[k], std::to_string(SIGKILL)));
    ASSERT_EQ(killed.signal, SIGKILL);
    ASSERT_TRUE(dir.exists("textfiles.replacing"));

    // dravolt --check finishes nothing: it says what waits and changes no file.
    std::map<std::string, std::string> before = dir.tree();
    auto check = testing_support::run_program(DRAVOLT_PATH, {"--check"}, dir.path());
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, on_console("An interrupted replacement of the text files of t.trk waits "
                                    "here; nothing was checked. Run dravolt or quobrin to finish "
                                    "it.\n"));
    std::map<std::string, std::string> after = dir.tree();
    before.erase("textfiles.lock");  // the one file a check may make, for its own lock
    after.erase("textfiles.lock");
    EXPECT_TRUE(after == before);

    // The points are finished in turn by dravolt and quobrin.
    const char* program = k % 2 == 1 ? QUOBRIN_PATH : DRAVOLT_PATH;
    const std::vector<std::string> args =
        k % 2 == 0 ? std::vector<std::string>{} : std::vector<std::string>{"t.trk"};
    auto next = testing_support::run_program(program, args, dir.path());
    EXPECT_EQ(next.status, 0) << next.out;
    EXPECT_TRUE(next.out.starts_with(on_console(kFinished))) << next.out;
    EXPECT_EQ(dumps_in(dir), sets.fresh);
    EXPECT_TRUE(next.out.find(on_console(kKept)) != std::string::npos) << next.out;
    EXPECT_EQ(dumps_in(dir, "earlier-1/"), sets.earlier);
    expect_no_leftovers(dir);
    if (k % 2 == 0) {
      EXPECT_EQ(dir.read("newtrack.trk"), testing_support::track_file_bytes(sets.new_image));
    }
  }
}

// A replacement that can not be finished (a folder now stands where a dump
// is to go) is undone: the dumps already replaced get their earlier text
// back, the one moved into earlier-1 stays there, and the new dumps already
// in place are kept in earlier-2, never removed.
TEST(Replacement, InterruptedReplacementThatCanNotBeFinishedIsUndone) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  ScratchDir dir;
  sets.lay_out(dir);
  auto killed =
      testing_support::run_program(QUOBRIN_AT_POINTS_PATH, {"t.trk"}, dir.path(),
                                   at_point("placing elevdat.txt", std::to_string(SIGKILL)));
  ASSERT_EQ(killed.signal, SIGKILL);
  dir.make_folder("elevdat.txt");
  auto r = testing_support::run_program(DRAVOLT_PATH, {}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.starts_with(on_console(
      "Could not finish replacing the text files of t.trk, interrupted earlier; the earlier "
      "text files are back in place.\n" +
      kKept.substr(0, kKept.size() - 2) + " and earlier-2.\n")))
      << r.out;
  std::vector<std::string> expected = sets.earlier;
  expected[2] = "(folder)";
  EXPECT_EQ(dumps_in(dir), expected);
  EXPECT_EQ(dir.read("earlier-1/elevdat.txt"), sets.earlier[2]);
  EXPECT_EQ(dir.read("earlier-2/headrdat.txt"), sets.fresh[0]);
  EXPECT_EQ(dir.read("earlier-2/sctndat.txt"), sets.fresh[1]);
  expect_no_leftovers(dir);
}

// In a folder that can not be written, an interrupted replacement can be
// neither finished nor undone: dravolt reads nothing, and the record stays
// for a run that can.
TEST(Replacement, InterruptedReplacementInAReadOnlyFolderIsLeftForLater) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  ScratchDir dir;
  sets.lay_out(dir);
  auto killed =
      testing_support::run_program(QUOBRIN_AT_POINTS_PATH, {"t.trk"}, dir.path(),
                                   at_point("placing elevdat.txt", std::to_string(SIGKILL)));
  ASSERT_EQ(killed.signal, SIGKILL);
  const std::vector<std::string> before = dir.entries();
  testing_support::RunLimits as_nobody;
  if (::geteuid() == 0) as_nobody.unprivileged = true;  // root may write any folder
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  auto stuck = testing_support::run_program(DRAVOLT_PATH, {}, dir.path(), as_nobody);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
  EXPECT_EQ(stuck.status, 1);
  EXPECT_EQ(
      stuck.out,
      on_console("Could not finish replacing the text files of t.trk, interrupted earlier, nor put "
                 "the earlier ones back; nothing was done. Make the folder writable and run "
                 "again.\n"));
  EXPECT_EQ(dir.entries(), before);
  auto r = testing_support::run_program(DRAVOLT_PATH, {}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with(on_console(kFinished))) << r.out;
  EXPECT_EQ(dumps_in(dir), sets.fresh);
  expect_no_leftovers(dir);
}

// A record that can not be read, or that names anything but the dumps and
// our own files beside them (one shipped in an archive, say), changes no
// file: it is set aside, and the run stops.
TEST(Replacement, RecordNamingOtherFilesIsSetAside) {
  const Sets sets;
  const std::string entry = "\tmove\tf:1:2:3:4\t-\t-\n";
  const struct {
    const char* name;
    std::string record;
  } records[] = {
      {"cut short", "set\tt.trk\nearlier\t-\t-\nfile\t../x\n"},
      {"another file",
       "set\tt.trk\nearlier\t-\t-\nfile\tHEADER.TXT\tnew.tmp1-0\t-\t-" + entry + "end\n"},
      {"a temporary not ours",
       "set\tt.trk\nearlier\t-\t-\nfile\theadrdat.txt\tnew\t-\t-" + entry + "end\n"},
      {"a folder above",
       "set\tt.trk\nearlier\t-\t-\nfile\theadrdat.txt\theadrdat.txt.tmp1-0\t../x\t-" + entry +
           "end\n"},
      {"a folder not earlier-N",
       "set\tt.trk\nearlier\tsub\td:1:2:3:4\nfile\theadrdat.txt\theadrdat.txt.tmp1-0\tsub/"
       "headrdat.txt\t-" +
           entry + "end\n"},
  };
  for (const auto& c : records) {
    for (const char* program : {QUOBRIN_PATH, DRAVOLT_PATH}) {
      SCOPED_TRACE(std::string(c.name) + " " + program);
      ScratchDir dir;
      sets.lay_out(dir);
      dir.write("HEADER.TXT", "the user's");
      dir.write("new", "planted");
      dir.write("new.tmp1-0", "planted");
      dir.write("headrdat.txt.tmp1-0", "planted");
      dir.write("textfiles.replacing", c.record);
      std::map<std::string, std::string> before = dir.tree();
      const std::vector<std::string> args = program == std::string(QUOBRIN_PATH)
                                                ? std::vector<std::string>{"t.trk"}
                                                : std::vector<std::string>{};
      auto r = testing_support::run_program(program, args, dir.path());
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, on_console("textfiles.replacing does not match the files in this folder; "
                                  "it was set aside as textfiles.replacing-1 and no file was "
                                  "changed. Check the text files, then remove it.\n"));
      before["textfiles.replacing-1"] = before["textfiles.replacing"];
      before.erase("textfiles.replacing");
      std::map<std::string, std::string> after = dir.tree();
      after.erase("textfiles.lock");
      EXPECT_EQ(after, before);
    }
  }
}

TEST(Replacement, TemporariesOfEndedRunsAreRemovedAndNoOthers) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  ScratchDir dir;
  sets.lay_out(dir);
  // Killed with every temporary written, before the record: the earlier set stands.
  auto killed = testing_support::run_program(QUOBRIN_AT_POINTS_PATH, {"t.trk"}, dir.path(),
                                             at_point("wallsdat.txt", std::to_string(SIGKILL)));
  ASSERT_EQ(killed.signal, SIGKILL);
  EXPECT_FALSE(dir.exists("textfiles.replacing"));
  EXPECT_EQ(dumps_in(dir), sets.earlier);
  std::size_t temporaries = 0;
  for (const std::string& entry : dir.entries())
    temporaries += entry.find(".tmp") != std::string::npos;
  EXPECT_EQ(temporaries, 5u);

  // One that a live run holds (locked), and names that are not ours, stay.
  dir.write("headrdat.txt.tmp1-0", "a live run's");
  const int held = ::open(dir.file("headrdat.txt.tmp1-0").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  dir.write("notes.tmp1-0", "the user's");
  dir.write("headrdat.txt.tmp", "the user's");

  // dravolt removes the ended run's temporaries as quobrin would.
  const std::vector<std::string> expected = {"headrdat.txt.tmp", "headrdat.txt.tmp1-0",
                                             "notes.tmp1-0"};
  const auto temporaries_left = [&dir] {
    std::vector<std::string> left;
    for (const std::string& entry : dir.entries()) {
      if (entry.find(".tmp") != std::string::npos) left.push_back(entry);
    }
    return left;
  };
  auto rebuilt = testing_support::run_program(DRAVOLT_PATH, {}, dir.path());
  EXPECT_EQ(rebuilt.status, 0);
  EXPECT_EQ(dir.read("newtrack.trk"), testing_support::track_file_bytes(sets.earlier_image));
  EXPECT_EQ(temporaries_left(), expected);
  auto decoded = testing_support::run_program(QUOBRIN_PATH, {"t.trk"}, dir.path());
  EXPECT_EQ(decoded.status, 0);
  EXPECT_EQ(dumps_in(dir), sets.fresh);
  EXPECT_EQ(temporaries_left(), expected);
  ::close(held);
}

// No room for the record (here a file size limit the dumps fit under):
// the run names what it could not make, and every dump stays as it was.
TEST(Replacement, RecordThatCanNotBeMadeIsNamed) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  ScratchDir dir;
  sets.lay_out(dir);
  testing_support::RunLimits limits;
  limits.file_size_limit = 700;
  auto r = testing_support::run_program(QUOBRIN_PATH, {"t.trk"}, dir.path(), limits);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with(
      on_console("done\nCan not make textfiles.replacing; nothing was replaced.\n")))
      << r.out;
  EXPECT_EQ(dumps_in(dir), sets.earlier);
  EXPECT_FALSE(dir.exists("earlier-1"));
  expect_no_leftovers(dir);
}

// No earlier-N can be made once the dumps are written (the folder turned
// read-only, as a full disk with no inode left would refuse it): the run
// names it, and every dump stays as it was.
TEST(Replacement, EarlierFolderThatCanNotBeMadeIsNamed) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  ScratchDir dir;
  sets.lay_out(dir);
  testing_support::RunLimits limits = at_point("wallsdat.txt", "read-only:.");
  if (::geteuid() == 0) {  // root may write any folder: the run is made as another user
    limits.unprivileged = true;
    testing_support::unprivileged_folder(dir.path());
    for (const std::string& entry : dir.entries())
      testing_support::unprivileged_folder(dir.file(entry));
  }
  auto r = testing_support::run_program(QUOBRIN_AT_POINTS_PATH, {"t.trk"}, dir.path(), limits);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with(on_console("done\nCan not make earlier-1; nothing was replaced.\n")))
      << r.out;
  EXPECT_EQ(dumps_in(dir), sets.earlier);
  EXPECT_FALSE(dir.exists("textfiles.replacing"));
}

TEST(Replacement, RenameFailingPartWayPutsTheEarlierDumpsBack) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  ScratchDir dir;
  sets.lay_out(dir);
  // Moving the third dump aside fails, as a dump owned by another user in a
  // sticky folder does: the two before it are already in place.
  auto r =
      testing_support::run_program(QUOBRIN_AT_POINTS_PATH, {"t.trk"}, dir.path(),
                                   at_point("moving elevdat.txt", "folder:earlier-1/elevdat.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with(on_console("done\nCan not write elevdat.txt. \n"))) << r.out;
  EXPECT_EQ(dumps_in(dir), sets.earlier);
  ::rmdir(dir.file("earlier-1/elevdat.txt").c_str());
  ::rmdir(dir.file("earlier-1").c_str());
  expect_no_leftovers(dir);
  auto rebuilt = testing_support::run_program(DRAVOLT_PATH, {}, dir.path());
  EXPECT_EQ(rebuilt.status, 0);
  EXPECT_EQ(rebuilt.out.find("Finished"), std::string::npos);
  EXPECT_EQ(dir.read("newtrack.trk"), testing_support::track_file_bytes(sets.earlier_image));
}

// Under wine (LockFileEx) fewer rounds: each run starts a Windows process.
TEST(Replacement, TwoRunsAtOnceEachReplaceTheWholeSet) {
  const Sets sets;
  const std::vector<std::string> other = dumps_of(sets.earlier_image, "a.trk");
  const int rounds = testing_support::under_wine() ? 10 : 100;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    ScratchDir dir;
    sets.lay_out(dir);
    dir.write("a.trk", testing_support::track_file_bytes(sets.earlier_image));
    testing_support::RunResult first, second;
    std::thread one(
        [&] { first = testing_support::run_program(QUOBRIN_PATH, {"t.trk"}, dir.path()); });
    std::thread two(
        [&] { second = testing_support::run_program(QUOBRIN_PATH, {"a.trk"}, dir.path()); });
    one.join();
    two.join();
    for (const auto* r : {&first, &second}) {
      EXPECT_EQ(r->status, 0) << r->out;
      // The run that replaces the other track's dumps keeps them.
      const std::string done = on_console("done\n");
      const std::string end = r->out.substr(r->out.rfind(done) + done.size());
      EXPECT_TRUE(end.empty() || end.starts_with(on_console(kKept).substr(0, kKept.size() - 5)))
          << r->out;
    }
    const std::vector<std::string> found = dumps_in(dir);
    EXPECT_TRUE(found == sets.fresh || found == other);
    expect_no_leftovers(dir);
  }
}

// Holds a folder's lock as a run of `program` would, from the test.
class HeldLock {
 public:
  HeldLock(const ScratchDir& dir, const char* program, int kind) {
    dir.write("textfiles.lock", std::string(program) + "\n");
    // Not inherited: a run started meanwhile would hold the lock on with it.
    fd_ = ::open(dir.file("textfiles.lock").c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_EQ(::flock(fd_, kind), 0);
  }
  ~HeldLock() { ::close(fd_); }
  void release() { ::flock(fd_, LOCK_UN); }

 private:
  int fd_ = -1;
};

const std::string kWaiting = "Waiting for %, which is using the text files in this folder...\n";

std::string naming(std::string text, const std::string& program) {
  return text.replace(text.find('%'), 1, program);
}

TEST(Replacement, SecondRunWaitsThenSaysWhoHoldsTheFolder) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  ScratchDir dir;
  sets.lay_out(dir);
  {
    // A dravolt reading the dumps for longer than quobrin waits.
    HeldLock reading(dir, "dravolt", LOCK_SH);
    auto r = testing_support::run_program(QUOBRIN_PATH, {"t.trk"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              on_console(naming(kWaiting, "dravolt") +
                         "dravolt is using the text files in this folder; nothing was done. Run "
                         "this again once it has ended.\n"));
    EXPECT_EQ(dumps_in(dir), sets.earlier);
  }
  {
    // A quobrin that ends after a second and a half: dravolt waits, then reads.
    HeldLock replacing(dir, "quobrin", LOCK_EX);
    std::thread ends([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      replacing.release();
    });
    auto r = testing_support::run_program(DRAVOLT_PATH, {}, dir.path());
    ends.join();
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with(on_console(naming(kWaiting, "quobrin")) + "Dravolt")) << r.out;
    EXPECT_EQ(dir.read("newtrack.trk"), testing_support::track_file_bytes(sets.earlier_image));
  }
}

// A shared lock held: for as long as another run reads the dumps, nothing
// replaces them. Each case ends the held lock after a second and a half, so
// a run that waits as it should says so first.
TEST(Replacement, NoRunReplacesTheDumpsWhileAnotherReadsThem) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  const auto released_later = [](HeldLock& lock) {
    return std::thread([&lock] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      lock.release();
    });
  };
  {
    // An interrupted replacement is finished only under the lock alone.
    ScratchDir dir;
    sets.lay_out(dir);
    auto killed = testing_support::run_program(QUOBRIN_AT_POINTS_PATH, {"t.trk"}, dir.path(),
                                               at_point("record written", std::to_string(SIGKILL)));
    ASSERT_EQ(killed.signal, SIGKILL);
    HeldLock reading(dir, "dravolt", LOCK_SH);
    std::thread ends = released_later(reading);
    auto r = testing_support::run_program(DRAVOLT_PATH, {}, dir.path());
    ends.join();
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.out.starts_with(on_console(naming(kWaiting, "dravolt") + kFinished))) << r.out;
    EXPECT_EQ(dumps_in(dir), sets.fresh);
  }
  {
    // Three runs: a dravolt that ends while another still reads leaves the
    // lock file, so quobrin waits on the same lock as the reader.
    ScratchDir dir;
    sets.lay_out(dir);
    HeldLock reading(dir, "dravolt", LOCK_SH);
    auto other = testing_support::run_program(DRAVOLT_PATH, {}, dir.path());
    ASSERT_EQ(other.status, 0) << other.out;
    std::thread ends = released_later(reading);
    auto r = testing_support::run_program(QUOBRIN_PATH, {"t.trk"}, dir.path());
    ends.join();
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.out.starts_with(on_console(naming(kWaiting, "dravolt")))) << r.out;
  }
  {
    // Three runs: the lock file is removed by the run that held it and made
    // anew by a third, which takes it; the waiting quobrin takes the lock
    // on the new file, not on the one that is gone.
    ScratchDir dir;
    sets.lay_out(dir);
    auto first = std::make_unique<HeldLock>(dir, "quobrin", LOCK_EX);
    testing_support::RunResult r;
    std::thread waiting(
        [&] { r = testing_support::run_program(QUOBRIN_PATH, {"t.trk"}, dir.path()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(::unlink(dir.file("textfiles.lock").c_str()), 0);
    HeldLock third(dir, "dravolt", LOCK_SH);
    first.reset();
    std::thread ends = released_later(third);
    waiting.join();
    ends.join();
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.out.starts_with(on_console(naming(kWaiting, "dravolt")))) << r.out;
  }
}

// A signal that ends the run while the dumps are renamed waits for the
// renames: the run ends by it once the whole set is in place.
TEST(Replacement, SignalDuringTheRenamesWaitsForTheWholeSet) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  for (const std::string& point : set_points()) {
    for (const int sig : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(point + " " + std::to_string(sig));
      ScratchDir dir;
      sets.lay_out(dir);
      auto r = testing_support::run_program(QUOBRIN_AT_POINTS_PATH, {"t.trk"}, dir.path(),
                                            at_point(point, std::to_string(sig)));
      EXPECT_EQ(r.signal, sig) << r.out;
      EXPECT_EQ(dumps_in(dir), sets.fresh);
      expect_no_leftovers(dir);
    }
  }
}

// Where no lock file can be made, the run goes on unlocked: dravolt reads
// the dumps of a read-only folder, and fails only at its own output.
TEST(Replacement, ReadOnlyFolderIsReadUnlocked) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  ScratchDir dir;
  sets.lay_out(dir);
  testing_support::RunLimits as_nobody;
  if (::geteuid() == 0) as_nobody.unprivileged = true;  // root may write any folder
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  auto r = testing_support::run_program(DRAVOLT_PATH, {}, dir.path(), as_nobody);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with(
      on_console("Opening wallsdat.txt....OK.\nWriting NEWTRACK.trk File...\nOpening a "
                 "NEW TRACK *.trk file... \nCan not open newtrack.trk.\n")))
      << r.out;
  EXPECT_FALSE(dir.exists("textfiles.lock"));
}

// A folder that may be written but not read (mode 0300) can not be synced:
// nothing is replaced, and the run says why.
TEST(Replacement, FolderThatCanNotBeReadReplacesNothing) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  ScratchDir dir;
  sets.lay_out(dir);
  dir.write("newtrack.trk", "earlier newtrack.trk");
  const std::string message =
      "Can not read this folder to make the new files durable; nothing was replaced.\n";
  testing_support::RunLimits as_nobody;
  if (::geteuid() == 0) {  // root may read any folder: the runs are made as another user
    as_nobody.unprivileged = true;
    testing_support::unprivileged_folder(dir.path());
    for (const std::string& entry : dir.entries())
      testing_support::unprivileged_folder(dir.file(entry));
  }
  ASSERT_EQ(::chmod(dir.path().c_str(), 0300), 0);
  auto decoded = testing_support::run_program(QUOBRIN_PATH, {"t.trk"}, dir.path(), as_nobody);
  auto rebuilt = testing_support::run_program(DRAVOLT_PATH, {}, dir.path(), as_nobody);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
  EXPECT_EQ(decoded.status, 1);
  EXPECT_TRUE(decoded.out.ends_with(on_console("done\n" + message))) << decoded.out;
  EXPECT_EQ(rebuilt.status, 1);
  EXPECT_TRUE(rebuilt.out.ends_with(on_console("OK.\n" + message))) << rebuilt.out;
  EXPECT_EQ(dumps_in(dir), sets.earlier);
  EXPECT_EQ(dir.read("newtrack.trk"), "earlier newtrack.trk");
  expect_no_leftovers(dir);
}

// A FIFO in an output's place is refused by its entry, as a folder is, and
// never opened: a reader waiting on it would take the open for a writer.
TEST(Replacement, FifoInTheOutputsPlaceIsRefusedUnopened) {
  if (testing_support::under_wine()) GTEST_SKIP() << kPosixOnly;
  const Sets sets;
  ScratchDir dir;
  for (std::size_t k = 0; k < sets.fresh.size(); ++k) {
    dir.write(track::kDumps[k].file_name, sets.fresh[k]);
  }
  ASSERT_EQ(::mkfifo(dir.file("newtrack.trk").c_str(), 0644), 0);
  const int reader = ::open(dir.file("newtrack.trk").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto r = testing_support::run_program(DRAVOLT_PATH, {}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with(on_console("Can not open newtrack.trk.\n"))) << r.out;
  struct stat st;
  ASSERT_EQ(::lstat(dir.file("newtrack.trk").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ::close(reader);
  expect_no_leftovers(dir);
}

}  // namespace
