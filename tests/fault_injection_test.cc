// Every output of the three programs failing: with a full disk (a file size
// limit with SIGXFSZ at its default action, or /dev/full) and with a folder
// where a file is due; then hostile setups: signals and failed allocations
// at set points, a console that went away, links and set-user-ID files in
// an output's place, names that match two files, FIFOs as inputs, tavmerk's
// target outside its folder. Each case must print its message, end with
// its status, leave no temporary or incomplete file, and leave the earlier
// files as they were.
//
// Not under wine: the signals, set-user-ID bits, links, FIFOs and resource
// limits here are POSIX; the test-only builds are not made for Windows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::crlf;
using testing_support::ScratchDir;

// A track whose five dumps grow in the order they are written, so that a
// file size limit just below one dump's size fails that dump alone.
track::TrackImage growing_track() {
  testing_support::TrackBuilder b;
  for (int s = 0; s < 30; ++s) b.section(testing_support::wallsubset(s, 5));
  return b.widthtype(1).grass(std::vector<int32_t>(900, 3)).image();
}

std::vector<std::pair<std::string, std::string>> dumps_of(const track::TrackImage& image) {
  const testing_support::DumpSet dumps = testing_support::format_dumps(image);
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t k = 0; k < dumps.files.size(); ++k) {
    out.emplace_back(track::kDumps[k].file_name, std::string(dumps.files[k]->view()));
  }
  return out;
}

enum class Fault { full_disk, folder, console };

struct Case {
  std::string output;  // the file that fails
  Fault fault;
  std::string program;
  std::string message;  // last console line expected, "" for a failed console
};

std::string describe(const Case& c) {
  return c.program + " " + c.output +
         (c.fault == Fault::full_disk ? " full disk"
          : c.fault == Fault::folder  ? " folder"
                                      : "");
}

TEST(FaultInjection, EveryOutputFailingLeavesNothingBroken) {
  const track::TrackImage image = growing_track();
  const auto dumps = dumps_of(image);
  for (std::size_t k = 1; k < dumps.size(); ++k) {
    ASSERT_GT(dumps[k].second.size(), dumps[k - 1].second.size()) << dumps[k].first;
  }
  std::vector<Case> cases;
  for (const auto& [name, text] : dumps) {
    cases.push_back({name, Fault::full_disk, QUOBRIN_PATH, "Can not write " + name + ". \n"});
    cases.push_back({name, Fault::folder, QUOBRIN_PATH, "Can not open " + name + ". \n"});
  }
  cases.push_back(
      {"newtrack.trk", Fault::full_disk, DRAVOLT_PATH, "Can not write newtrack.trk.\n"});
  cases.push_back({"newtrack.trk", Fault::folder, DRAVOLT_PATH, "Can not open newtrack.trk.\n"});
  cases.push_back(
      {"packed.3do", Fault::full_disk, TAVMERK_PATH, "Can not write the file packed.3do.\n"});
  cases.push_back(
      {"packed.3do", Fault::folder, TAVMERK_PATH, "Can not open the file packed.3do.\n"});
  for (const char* program : {QUOBRIN_PATH, DRAVOLT_PATH, TAVMERK_PATH}) {
    cases.push_back({"standard output", Fault::console, program, ""});
  }

  const std::string track = testing_support::track_file_bytes(image);
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c));
    ScratchDir dir;
    dir.write("t.trk", track);
    dir.write("PFLAVOR.EXE", "");
    dir.write("HEADER.TXT", "packed.3do\n1\n2\n3\nx\n4\n5\nABCDEFGH");
    if (c.program != QUOBRIN_PATH) {
      for (const auto& [name, text] : dumps) dir.write(name, text);
    }
    testing_support::RunLimits limits;
    const std::string earlier = "an earlier good file of 32 bytes";
    if (c.fault == Fault::folder) {
      if (dir.exists(c.output)) ::unlink(dir.file(c.output).c_str());
      dir.make_folder(c.output);
    } else if (c.fault == Fault::full_disk) {
      // The patch target is 32 bytes, so only a limit below 28 stops the patch;
      // a dump or the track fails at one byte below its own size.
      auto it =
          std::find_if(dumps.begin(), dumps.end(), [&](auto& d) { return d.first == c.output; });
      limits.file_size_limit = c.program == TAVMERK_PATH ? 20
                               : it != dumps.end()       ? static_cast<long>(it->second.size()) - 1
                                                         : static_cast<long>(track.size()) - 1;
      dir.write(c.output, earlier);
    } else {
      limits.stdout_path = "/dev/full";
    }
    auto before = dir.entries();

    auto r = testing_support::run_program(c.program, {"t.trk"}, dir.path(), limits);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    if (!c.message.empty()) {
      EXPECT_TRUE(r.out.ends_with(crlf(c.message))) << r.out;
    }
    if (c.fault == Fault::full_disk) {
      EXPECT_EQ(dir.read(c.output), earlier);
    }

    // Nothing new: the five dumps are one set, so those finished before the
    // failing one are not put in place either.
    EXPECT_EQ(dir.entries(), before);
  }
}

// Every entry of the folder: its kind, permission bits and content (a
// link's target, a regular file's bytes).
std::map<std::string, std::string> snapshot(const ScratchDir& dir) {
  std::map<std::string, std::string> out;
  for (const std::string& name : dir.entries()) {
    struct stat st;
    if (::lstat(dir.file(name).c_str(), &st) != 0) continue;
    std::string entry = std::to_string(st.st_mode) + " ";
    if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = ::readlink(dir.file(name).c_str(), target, sizeof target);
      entry.append(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    } else if (S_ISREG(st.st_mode)) {
      entry += dir.read(name);
    }
    out[name] = entry;
  }
  return out;
}

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool under_address_sanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

const std::string kTavmerkHeader = "\n1\n2\n3\nx\n4\n5\nABCDEFGH";
const std::string kPacked = "a packed file of 32 bytes.......";

struct Hostile {
  std::string name;
  std::string program;
  std::function<void(const ScratchDir&)> setup;  // after the common files
  testing_support::RunLimits limits;
  int status;                        // -1 when a signal ends the run
  int signal;                        // that signal
  std::string console_end;           // "" when the console is gone or not checked
  std::vector<std::string> changed;  // entries that may be new or different afterwards
  std::function<void(const ScratchDir&)> check = nullptr;
  const char* not_under_wine = nullptr;  // why the case has no Windows form
};

// The hostile setups that have no Windows form, and so are not run against
// the Windows programs under wine.
const char* const kLinuxTestBuild =
    "the test-only builds that stop at a set point of the run are Linux programs (and "
    "Windows has no SIGINT, SIGTERM or SIGHUP to end a run with)";
const char* const kWineNeedsMemory = "wine itself does not start within a 48 MiB address space";
const char* const kNoModeBits = "Windows files have no set-user-ID or execute bits";
const char* const kNoCaseTwins = "a Windows folder cannot hold two names that differ only in case";

testing_support::RunLimits at_point(const std::string& output, const std::string& what) {
  testing_support::RunLimits limits;
  limits.environment = {{"RUN_POINT", output}, {"RUN_POINT_SIGNAL", what}};
  return limits;
}

void fifo(const ScratchDir& dir, const std::string& name) {
  ::unlink(dir.file(name).c_str());
  ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0644), 0);
}

void collide(const ScratchDir& dir, const std::string& name, const std::string& a,
             const std::string& b) {
  const std::string text = dir.exists(name) ? dir.read(name) : kPacked;
  ::unlink(dir.file(name).c_str());
  dir.write(a, text);
  dir.write(b, text);
}

void header_naming(const ScratchDir& dir, const std::string& target) {
  dir.write("HEADER.TXT", target + kTavmerkHeader);
}

void expect_mode(const ScratchDir& dir, const std::string& name, mode_t mode) {
  struct stat st;
  ASSERT_EQ(::lstat(dir.file(name).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, mode);
}

std::vector<Hostile> hostile_cases(const std::string& track, const std::string& dumps_console,
                                   const std::vector<std::pair<std::string, std::string>>& dumps) {
  const auto none = [](const ScratchDir&) {};
  std::vector<std::string> all_dumps;
  for (const track::DumpLayout& dump : track::kDumps) all_dumps.push_back(dump.file_name);
  const std::string no_memory = "Not enough memory.\n";
  std::vector<Hostile> cases;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    cases.push_back({"quobrin signal " + std::to_string(sig) + " with three dumps written",
                     QUOBRIN_AT_POINTS_PATH,
                     none,
                     at_point("elevdat.txt", std::to_string(sig)),
                     -1,
                     sig,
                     "",
                     {},
                     nullptr,
                     kLinuxTestBuild});
  }
  cases.push_back({"dravolt SIGTERM with newtrack.trk written",
                   DRAVOLT_AT_POINTS_PATH,
                   none,
                   at_point("newtrack.trk", std::to_string(SIGTERM)),
                   -1,
                   SIGTERM,
                   "",
                   {},
                   nullptr,
                   kLinuxTestBuild});
  // Interrupted once it has created the packed file: the signal waits for
  // the 28 bytes, so no empty new file is left behind.
  cases.push_back({"tavmerk SIGINT with the packed file just created",
                   TAVMERK_AT_POINTS_PATH,
                   [](const ScratchDir& dir) { ::unlink(dir.file("packed.3do").c_str()); },
                   at_point("packed.3do", std::to_string(SIGINT)),
                   -1,
                   SIGINT,
                   "",
                   {"packed.3do"},
                   [](const ScratchDir& dir) {
                     EXPECT_EQ(dir.read("packed.3do"),
                               std::string("\1\0\0\0\2\0\0\0\3\0\0\0\4\0\0\0\5\0\0\0ABCDEFGH", 28));
                   },
                   kLinuxTestBuild});
  // Renaming the five fails at the third: the two before it stay in place.
  cases.push_back({"quobrin rename over elevdat.txt fails",
                   QUOBRIN_AT_POINTS_PATH,
                   none,
                   at_point("wallsdat.txt", "folder:elevdat.txt"),
                   1,
                   0,
                   "Can not write elevdat.txt. \n",
                   {"headrdat.txt", "sctndat.txt", "elevdat.txt"},
                   [dumps](const ScratchDir& dir) {
                     EXPECT_EQ(dir.read("headrdat.txt"), dumps[0].second);
                     EXPECT_EQ(dir.read("sctndat.txt"), dumps[1].second);
                   },
                   kLinuxTestBuild});
  cases.push_back({"quobrin out of memory with four dumps written",
                   QUOBRIN_AT_POINTS_PATH,
                   none,
                   at_point("grassdat.txt", "memory"),
                   1,
                   0,
                   no_memory,
                   {},
                   nullptr,
                   kLinuxTestBuild});
  cases.push_back({"dravolt out of memory with newtrack.trk written",
                   DRAVOLT_AT_POINTS_PATH,
                   none,
                   at_point("newtrack.trk", "memory"),
                   1,
                   0,
                   no_memory,
                   {},
                   nullptr,
                   kLinuxTestBuild});
  if (!under_address_sanitizer()) {  // the sanitizer's shadow memory does not fit such a limit
    testing_support::RunLimits small;
    small.address_space_limit = 48 << 20;
    cases.push_back({"dravolt with a dump too large for the memory it may have",
                     DRAVOLT_PATH,
                     [](const ScratchDir& dir) {
                       dir.write("grassdat.txt",
                                 dir.read("grassdat.txt") + std::string(60 << 20, ' '));
                     },
                     small,
                     1,
                     0,
                     "Opening elevdat.txt....OK.\n" + no_memory,
                     {},
                     nullptr,
                     kWineNeedsMemory});
  }
  for (const char* program : {QUOBRIN_PATH, DRAVOLT_PATH, TAVMERK_PATH}) {
    testing_support::RunLimits gone;
    gone.closed_console = true;
    cases.push_back(
        {std::string(program) + " with a closed console", program, none, gone, 1, 0, "", {}});
  }
  const mode_t fresh = 0666 & ~current_umask();
  cases.push_back({"set-user-ID newtrack.trk",
                   DRAVOLT_PATH,
                   [](const ScratchDir& dir) { ::chmod(dir.file("newtrack.trk").c_str(), 06755); },
                   {},
                   0,
                   0,
                   "End of program.\n",
                   {"newtrack.trk"},
                   [](const ScratchDir& dir) { expect_mode(dir, "newtrack.trk", 0755); },
                   kNoModeBits});
  for (const std::string output : {"newtrack.trk", "headrdat.txt"}) {
    const bool quobrin = output == "headrdat.txt";
    cases.push_back({"link in place of " + output,
                     quobrin ? QUOBRIN_PATH : DRAVOLT_PATH,
                     [output](const ScratchDir& dir) {
                       dir.write("victim", "the link's target");
                       ::chmod(dir.file("victim").c_str(), 04755);
                       ::unlink(dir.file(output).c_str());
                       ASSERT_EQ(::symlink("victim", dir.file(output).c_str()), 0);
                     },
                     {},
                     0,
                     0,
                     quobrin ? dumps_console : "End of program.\n",
                     quobrin ? all_dumps : std::vector<std::string>{output},
                     [output, fresh](const ScratchDir& dir) { expect_mode(dir, output, fresh); }});
  }
  for (const std::string target : {"../x.bin", "sub/x.bin", "/tmp/x.bin", "C:X.BIN", "nul.3do"}) {
    cases.push_back({"tavmerk target " + target,
                     TAVMERK_PATH,
                     [target](const ScratchDir& dir) { header_naming(dir, target); },
                     {},
                     1,
                     0,
                     "header.txt:1: " + target + " is not a file name in this folder.\n",
                     {}});
  }
  for (const std::string target : {"PFLAVOR.EXE", "header.txt", "HEADER.TXT."}) {
    cases.push_back({"tavmerk target " + target,
                     TAVMERK_PATH,
                     [target](const ScratchDir& dir) { header_naming(dir, target); },
                     {},
                     1,
                     0,
                     "header.txt:1: " + target + " is one of tavmerk's own inputs.\n",
                     {}});
  }
  const auto collision = [](const std::string& name, const std::string& a, const std::string& b) {
    return name + " matches both " + a + " and " + b + "; rename one of them.\n";
  };
  const struct {
    const char* program;
    std::string name, a, b, console_before;
  } collisions[] = {
      {QUOBRIN_PATH, "t.trk", "T.TRK", "t.TRK", ""},
      {QUOBRIN_PATH, "headrdat.txt", "HEADRDAT.TXT", "Headrdat.txt", ""},
      {DRAVOLT_PATH, "grassdat.txt", "GRASSDAT.TXT", "GrassDat.txt",
       "Opening elevdat.txt....OK.\n"},
      {DRAVOLT_PATH, "newtrack.trk", "NEWTRACK.TRK", "NewTrack.trk", ""},
      {TAVMERK_PATH, "packed.3do", "PACKED.3DO", "Packed.3do", ""},
  };
  for (const auto& c : collisions) {
    cases.push_back({std::string(c.program) + " " + c.name + " under two cases",
                     c.program,
                     [c](const ScratchDir& dir) { collide(dir, c.name, c.a, c.b); },
                     {},
                     1,
                     0,
                     c.console_before + collision(c.name, c.a, c.b),
                     {},
                     nullptr,
                     kNoCaseTwins});
  }
  cases.push_back({"dravolt output under another case only",
                   DRAVOLT_PATH,
                   [](const ScratchDir& dir) {
                     ::rename(dir.file("newtrack.trk").c_str(), dir.file("NEWTRACK.TRK").c_str());
                   },
                   {},
                   0,
                   0,
                   "End of program.\n",
                   {"NEWTRACK.TRK"},
                   [track](const ScratchDir& dir) { EXPECT_EQ(dir.read("NEWTRACK.TRK"), track); }});
  cases.push_back(
      {"quobrin track a FIFO with no writer",
       QUOBRIN_PATH,
       [](const ScratchDir& dir) { fifo(dir, "t.trk"); },
       {},
       1,
       0,
       "The file is shorter than its header describes (68 bytes). No text file was written.\n",
       {}});
  cases.push_back(
      {"dravolt dump a FIFO with no writer",
       DRAVOLT_PATH,
       [](const ScratchDir& dir) { fifo(dir, "sctndat.txt"); },
       {},
       1,
       0,
       "Opening sctndat.txt....OK.\nsctndat.txt:1: a number is due but the file ends.\n",
       {}});
  cases.push_back({"tavmerk HEADER.TXT above 1 MiB",
                   TAVMERK_PATH,
                   [](const ScratchDir& dir) {
                     dir.write("HEADER.TXT",
                               "packed.3do" + kTavmerkHeader + std::string(1 << 20, '\n'));
                   },
                   {},
                   1,
                   0,
                   "HEADER.TXT is larger than 1 MiB, more than any track's text file.\n",
                   {}});
  cases.push_back({"tavmerk HEADER.TXT a FIFO with no writer",
                   TAVMERK_PATH,
                   [](const ScratchDir& dir) { fifo(dir, "HEADER.TXT"); },
                   {},
                   1,
                   0,
                   "header.txt:1: the file name is missing.\n",
                   {}});
  return cases;
}

TEST(FaultInjection, HostileSetupsLeaveNothingBroken) {
  const track::TrackImage image = testing_support::demo_track().image();
  const std::string track = testing_support::track_file_bytes(image);
  ScratchDir reference;
  reference.write("t.trk", track);
  const auto good = testing_support::run_program(QUOBRIN_PATH, {"t.trk"}, reference.path());
  ASSERT_EQ(good.status, 0);
  std::string dumps_console = good.out.substr(good.out.rfind("Opening wallsdat"));
  std::erase(dumps_console, '\r');

  for (const Hostile& c : hostile_cases(track, dumps_console, dumps_of(image))) {
    SCOPED_TRACE(c.name);
    if (testing_support::skip_under_wine(c.name, c.not_under_wine)) continue;
    ScratchDir dir;
    dir.write("t.trk", track);
    const bool quobrin = c.program == QUOBRIN_PATH || c.program == QUOBRIN_AT_POINTS_PATH;
    for (const auto& [name, text] : dumps_of(image)) {
      dir.write(name, quobrin ? "earlier " + name : text);
    }
    dir.write("newtrack.trk", "earlier newtrack.trk");
    dir.write("PFLAVOR.EXE", "");
    header_naming(dir, "packed.3do");
    dir.write("packed.3do", kPacked);
    c.setup(dir);
    auto before = snapshot(dir);

    auto r = testing_support::run_program(c.program, {"t.trk"}, dir.path(), c.limits);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.signal, c.signal);
    EXPECT_EQ(r.err, "");
    if (!c.console_end.empty()) {
      EXPECT_TRUE(r.out.ends_with(crlf(c.console_end))) << r.out;
    }
    auto after = snapshot(dir);
    for (const std::string& name : c.changed) {
      EXPECT_TRUE(after.count(name)) << name;
      before.erase(name);
      after.erase(name);
    }
    EXPECT_EQ(after, before);
    if (c.check) c.check(dir);
  }
}

}  // namespace
