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
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::on_console;
using testing_support::ScratchDir;

// The command line of a run on the folder's files: quobrin's track file,
// nothing for dravolt and tavmerk.
std::vector<std::string> args_of(const std::string& program) {
  if (program == QUOBRIN_PATH || program == QUOBRIN_AT_POINTS_PATH) return {"t.trk"};
  return {};
}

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
    cases.push_back({.output = name,
                     .fault = Fault::full_disk,
                     .program = QUOBRIN_PATH,
                     .message = "Can not write " + name + ". \n"});
    cases.push_back({.output = name,
                     .fault = Fault::folder,
                     .program = QUOBRIN_PATH,
                     .message = "Can not open " + name + ". \n"});
  }
  cases.push_back({.output = "newtrack.trk",
                   .fault = Fault::full_disk,
                   .program = DRAVOLT_PATH,
                   .message = "Can not write newtrack.trk.\n"});
  cases.push_back({.output = "newtrack.trk",
                   .fault = Fault::folder,
                   .program = DRAVOLT_PATH,
                   .message = "Can not open newtrack.trk.\n"});
  cases.push_back({.output = "packed.3do",
                   .fault = Fault::full_disk,
                   .program = TAVMERK_PATH,
                   .message = "Can not write the file packed.3do.\n"});
  cases.push_back({.output = "packed.3do",
                   .fault = Fault::folder,
                   .program = TAVMERK_PATH,
                   .message = "Can not open the file packed.3do.\n"});
  for (const char* program : {QUOBRIN_PATH, DRAVOLT_PATH, TAVMERK_PATH}) {
    cases.push_back(
        {.output = "standard output", .fault = Fault::console, .program = program, .message = ""});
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

    auto r = testing_support::run_program(c.program, args_of(c.program), dir.path(), limits);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    if (!c.message.empty()) {
      EXPECT_TRUE(r.out.ends_with(on_console(c.message))) << r.out;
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
  std::function<void(const ScratchDir&)> setup = nullptr;  // after the common files
  testing_support::RunLimits limits = {};
  int status = 1;                         // -1 when a signal ends the run
  int signal = 0;                         // that signal
  std::string console_end = "";           // "" when the console is gone or not checked
  bool ends_as_a_good_run = false;        // the console ends as quobrin's on the common files
  std::vector<std::string> changed = {};  // entries that may be new or different afterwards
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
// The dumps' earlier files are moved aside before the new ones go in, and
// wine moves the file a Unix symbolic link points to instead of the link.
const char* const kLinkFollowedByWine =
    "under wine a Unix symbolic link looks like a plain file, and moving it moves its target";
const char* const kNoCaseTwins = "a Windows folder cannot hold two names that differ only in case";

testing_support::RunLimits at_point(const std::string& output, const std::string& what) {
  testing_support::RunLimits limits;
  limits.environment = {{"RUN_POINT", output}, {"RUN_POINT_SIGNAL", what}};
  return limits;
}

std::string signal_name(int sig) {
  const char* abbreviation = sigabbrev_np(sig);
  return abbreviation ? std::string("SIG") + abbreviation
                      : "SIGRTMIN+" + std::to_string(sig - SIGRTMIN);
}

void fifo(const ScratchDir& dir, const std::string& name) {
  ::unlink(dir.file(name).c_str());
  ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0644), 0);
}

// A process's state letter from /proc ('S' while it waits in a call).
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text(std::istreambuf_iterator<char>(stat), {});
  const std::size_t end = text.rfind(") ");
  return end == std::string::npos ? '?' : text[end + 2];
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

const track::TrackImage& hostile_image() {
  static const track::TrackImage image = testing_support::demo_track().image();
  return image;
}

// The five dumps quobrin writes of the common t.trk, as DumpSet gives them.
void expect_new_dumps(const ScratchDir& dir) {
  for (const auto& [name, text] : dumps_of(hostile_image()))
    EXPECT_EQ(dir.read(name), text) << name;
}

std::string program_name(const std::string& program) {
  return program.substr(program.find_last_of('/') + 1);
}

std::vector<Hostile> hostile_cases() {
  const std::string track = testing_support::track_file_bytes(hostile_image());
  const auto dumps = dumps_of(hostile_image());
  std::vector<std::string> all_dumps;
  for (const track::DumpLayout& dump : track::kDumps) all_dumps.push_back(dump.file_name);
  const std::string no_memory = "Not enough memory.\n";
  std::vector<Hostile> cases;
  // Every signal sent to end a program removes the temporaries and then ends
  // it by that signal.
  const int ending[] = {SIGHUP,  SIGINT,  SIGQUIT,  SIGTERM,      SIGALRM,
                        SIGUSR1, SIGUSR2, SIGXCPU,  SIGVTALRM,    SIGPROF,
                        SIGIO,   SIGPWR,  SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
  for (int sig : ending) {
    cases.push_back({.name = "quobrin " + signal_name(sig) + " with three dumps written",
                     .program = QUOBRIN_AT_POINTS_PATH,
                     .limits = at_point("elevdat.txt", std::to_string(sig)),
                     .status = -1,
                     .signal = sig,
                     .not_under_wine = kLinuxTestBuild});
  }
  // A signal ignored from the start (nohup, a background job) stays ignored.
  for (int sig : {SIGINT, SIGHUP, SIGQUIT, SIGRTMIN}) {
    testing_support::RunLimits ignoring = at_point("elevdat.txt", std::to_string(sig));
    ignoring.ignored_signals = {sig};
    cases.push_back({.name = "quobrin " + signal_name(sig) + " ignored from the start",
                     .program = QUOBRIN_AT_POINTS_PATH,
                     .limits = ignoring,
                     .status = 0,
                     .ends_as_a_good_run = true,
                     .changed = all_dumps,
                     .check = expect_new_dumps,
                     .not_under_wine = kLinuxTestBuild});
  }
  cases.push_back({.name = "dravolt SIGTERM with newtrack.trk written",
                   .program = DRAVOLT_AT_POINTS_PATH,
                   .limits = at_point("newtrack.trk", std::to_string(SIGTERM)),
                   .status = -1,
                   .signal = SIGTERM,
                   .not_under_wine = kLinuxTestBuild});
  // Interrupted once it has created the packed file: the signal waits for
  // the 28 bytes, so no empty new file is left behind.
  cases.push_back({.name = "tavmerk SIGINT with the packed file just created",
                   .program = TAVMERK_AT_POINTS_PATH,
                   .setup = [](const ScratchDir& dir) { ::unlink(dir.file("packed.3do").c_str()); },
                   .limits = at_point("packed.3do", std::to_string(SIGINT)),
                   .status = -1,
                   .signal = SIGINT,
                   .changed = {"packed.3do"},
                   .check =
                       [](const ScratchDir& dir) {
                         EXPECT_EQ(
                             dir.read("packed.3do"),
                             std::string("\1\0\0\0\2\0\0\0\3\0\0\0\4\0\0\0\5\0\0\0ABCDEFGH", 28));
                       },
                   .not_under_wine = kLinuxTestBuild});
  // A folder where the third dump stands once all five are written: that
  // place is not replaced, and so neither are the others.
  cases.push_back({.name = "quobrin folder in place of elevdat.txt",
                   .program = QUOBRIN_AT_POINTS_PATH,
                   .limits = at_point("wallsdat.txt", "folder:elevdat.txt"),
                   .console_end = "Can not write elevdat.txt. \n",
                   .changed = {"elevdat.txt"},
                   .not_under_wine = kLinuxTestBuild});
  // A file's sync failing fails its write: nothing is put in place.
  for (const std::string& dump : all_dumps) {
    cases.push_back({.name = "quobrin sync of " + dump + " fails",
                     .program = QUOBRIN_AT_POINTS_PATH,
                     .limits = at_point(dump, "sync"),
                     .console_end = "Can not write " + dump + ". \n",
                     .not_under_wine = kLinuxTestBuild});
  }
  cases.push_back({.name = "dravolt sync of newtrack.trk fails",
                   .program = DRAVOLT_AT_POINTS_PATH,
                   .limits = at_point("newtrack.trk", "sync"),
                   .console_end = "Can not write newtrack.trk.\n",
                   .not_under_wine = kLinuxTestBuild});
  cases.push_back({.name = "tavmerk sync of the packed file fails",
                   .program = TAVMERK_AT_POINTS_PATH,
                   .limits = at_point("packed.3do", "sync"),
                   .console_end = "Can not write the file packed.3do.\n",
                   .not_under_wine = kLinuxTestBuild});
  // The folder's sync failing after the renames: the run fails, with the
  // new files in place as a whole set.
  const std::string not_durable =
      "The new files are in place, but this folder could not be synced: they may not survive a "
      "power cut.\n";
  cases.push_back({.name = "quobrin sync of the folder fails",
                   .program = QUOBRIN_AT_POINTS_PATH,
                   .limits = at_point(".", "sync"),
                   .console_end = not_durable,
                   .changed = all_dumps,
                   .check = expect_new_dumps,
                   .not_under_wine = kLinuxTestBuild});
  cases.push_back(
      {.name = "dravolt sync of the folder fails",
       .program = DRAVOLT_AT_POINTS_PATH,
       .limits = at_point(".", "sync"),
       .console_end = not_durable,
       .changed = {"newtrack.trk"},
       .check = [track](const ScratchDir& dir) { EXPECT_EQ(dir.read("newtrack.trk"), track); },
       .not_under_wine = kLinuxTestBuild});
  // A packed file that tavmerk created is removed again when its folder's
  // sync fails.
  cases.push_back({.name = "tavmerk sync of the folder fails with the packed file created",
                   .program = TAVMERK_AT_POINTS_PATH,
                   .setup = [](const ScratchDir& dir) { ::unlink(dir.file("packed.3do").c_str()); },
                   .limits = at_point(".", "sync"),
                   .console_end = "Can not write the file packed.3do.\n",
                   .not_under_wine = kLinuxTestBuild});
  cases.push_back({.name = "quobrin out of memory with four dumps written",
                   .program = QUOBRIN_AT_POINTS_PATH,
                   .limits = at_point("grassdat.txt", "memory"),
                   .console_end = no_memory,
                   .not_under_wine = kLinuxTestBuild});
  cases.push_back({.name = "dravolt out of memory with newtrack.trk written",
                   .program = DRAVOLT_AT_POINTS_PATH,
                   .limits = at_point("newtrack.trk", "memory"),
                   .console_end = no_memory,
                   .not_under_wine = kLinuxTestBuild});
  testing_support::RunLimits small;
  small.address_space_limit = 48 << 20;
  cases.push_back({.name = "dravolt with a dump too large for the memory it may have",
                   .program = DRAVOLT_PATH,
                   .setup =
                       [](const ScratchDir& dir) {
                         dir.write("grassdat.txt",
                                   dir.read("grassdat.txt") + std::string(60 << 20, ' '));
                       },
                   .limits = small,
                   .console_end = "Opening elevdat.txt....OK.\n" + no_memory,
                   .not_under_wine = kWineNeedsMemory});
  for (const char* program : {QUOBRIN_PATH, DRAVOLT_PATH, TAVMERK_PATH}) {
    testing_support::RunLimits gone;
    gone.closed_console = true;
    cases.push_back({.name = program_name(program) + " with a closed console",
                     .program = program,
                     .limits = gone});
  }
  const mode_t fresh = 0666 & ~current_umask();
  cases.push_back(
      {.name = "set-user-ID newtrack.trk",
       .program = DRAVOLT_PATH,
       .setup = [](const ScratchDir& dir) { ::chmod(dir.file("newtrack.trk").c_str(), 06755); },
       .status = 0,
       .console_end = "End of program.\n",
       .changed = {"newtrack.trk"},
       .check = [](const ScratchDir& dir) { expect_mode(dir, "newtrack.trk", 0755); },
       .not_under_wine = kNoModeBits});
  for (const std::string output : {"newtrack.trk", "headrdat.txt"}) {
    const bool quobrin = output == "headrdat.txt";
    cases.push_back(
        {.name = "link in place of " + output,
         .program = quobrin ? QUOBRIN_PATH : DRAVOLT_PATH,
         .setup =
             [output](const ScratchDir& dir) {
               dir.write("victim", "the link's target");
               ::chmod(dir.file("victim").c_str(), 04755);
               ::unlink(dir.file(output).c_str());
               ASSERT_EQ(::symlink("victim", dir.file(output).c_str()), 0);
             },
         .status = 0,
         .console_end = quobrin ? "" : "End of program.\n",
         .ends_as_a_good_run = quobrin,
         .changed = quobrin ? all_dumps : std::vector<std::string>{output},
         .check = [output, fresh](const ScratchDir& dir) { expect_mode(dir, output, fresh); },
         .not_under_wine = quobrin ? kLinkFollowedByWine : nullptr});
  }
  for (const std::string target : {"../x.bin", "sub/x.bin", "/tmp/x.bin", "C:X.BIN", "nul.3do"}) {
    cases.push_back(
        {.name = "tavmerk target " + target,
         .program = TAVMERK_PATH,
         .setup = [target](const ScratchDir& dir) { header_naming(dir, target); },
         .console_end = "header.txt:1: " + target + " is not a file name in this folder.\n"});
  }
  for (const std::string target : {"PFLAVOR.EXE", "header.txt", "HEADER.TXT."}) {
    cases.push_back(
        {.name = "tavmerk target " + target,
         .program = TAVMERK_PATH,
         .setup = [target](const ScratchDir& dir) { header_naming(dir, target); },
         .console_end = "header.txt:1: " + target + " is one of tavmerk's own inputs.\n"});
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
    cases.push_back({.name = program_name(c.program) + " " + c.name + " under two cases",
                     .program = c.program,
                     .setup = [c](const ScratchDir& dir) { collide(dir, c.name, c.a, c.b); },
                     .console_end = c.console_before + collision(c.name, c.a, c.b),
                     .not_under_wine = kNoCaseTwins});
  }
  cases.push_back(
      {.name = "dravolt output under another case only",
       .program = DRAVOLT_PATH,
       .setup =
           [](const ScratchDir& dir) {
             ::rename(dir.file("newtrack.trk").c_str(), dir.file("NEWTRACK.TRK").c_str());
           },
       .status = 0,
       .console_end = "End of program.\n",
       .changed = {"NEWTRACK.TRK"},
       .check = [track](const ScratchDir& dir) { EXPECT_EQ(dir.read("NEWTRACK.TRK"), track); }});
  cases.push_back({.name = "quobrin track a FIFO with no writer",
                   .program = QUOBRIN_PATH,
                   .setup = [](const ScratchDir& dir) { fifo(dir, "t.trk"); },
                   .console_end = "The file is shorter than its header describes (68 bytes). No "
                                  "text file was written.\n"});
  cases.push_back(
      {.name = "dravolt dump a FIFO with no writer",
       .program = DRAVOLT_PATH,
       .setup = [](const ScratchDir& dir) { fifo(dir, "sctndat.txt"); },
       .console_end =
           "Opening sctndat.txt....OK.\nsctndat.txt:1: a number is due but the file ends.\n"});
  cases.push_back(
      {.name = "tavmerk HEADER.TXT above 1 MiB",
       .program = TAVMERK_PATH,
       .setup =
           [](const ScratchDir& dir) {
             dir.write("HEADER.TXT", "packed.3do" + kTavmerkHeader + std::string(1 << 20, '\n'));
           },
       .console_end = "HEADER.TXT is larger than 1 MiB, more than any track's text file.\n"});
  cases.push_back({.name = "tavmerk HEADER.TXT a FIFO with no writer",
                   .program = TAVMERK_PATH,
                   .setup = [](const ScratchDir& dir) { fifo(dir, "HEADER.TXT"); },
                   .console_end = "header.txt:1: the file name is missing.\n"});
  return cases;
}

// The common files: t.trk, its five dumps (earlier ones for quobrin to
// replace), newtrack.trk, PFLAVOR.EXE, HEADER.TXT and the packed file.
void common_files(const ScratchDir& dir, bool quobrin) {
  dir.write("t.trk", testing_support::track_file_bytes(hostile_image()));
  for (const auto& [name, text] : dumps_of(hostile_image())) {
    dir.write(name, quobrin ? "earlier " + name : text);
  }
  dir.write("newtrack.trk", "earlier newtrack.trk");
  dir.write("PFLAVOR.EXE", "");
  header_naming(dir, "packed.3do");
  dir.write("packed.3do", kPacked);
}

// How quobrin's console ends on the common files: its last dump's lines.
const std::string& good_run_end() {
  static const std::string end = [] {
    ScratchDir dir;
    common_files(dir, true);
    const auto good = testing_support::run_program(QUOBRIN_PATH, {"t.trk"}, dir.path());
    EXPECT_EQ(good.status, 0);
    std::string out = good.out.substr(good.out.rfind("Opening wallsdat"));
    std::erase(out, '\r');
    return out;
  }();
  return end;
}

void PrintTo(const Hostile& c, std::ostream* os) {
  *os << c.name;
}

class HostileSetup : public testing::TestWithParam<Hostile> {};

TEST_P(HostileSetup, LeavesNothingBroken) {
  const Hostile& c = GetParam();
  if (c.not_under_wine != nullptr && testing_support::under_wine()) {
    GTEST_SKIP() << "Not run under wine: " << c.not_under_wine;
  }
  if (c.limits.address_space_limit >= 0 && under_address_sanitizer()) {
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit such a limit";
  }
  ScratchDir dir;
  common_files(dir, c.program == QUOBRIN_PATH || c.program == QUOBRIN_AT_POINTS_PATH);
  if (c.setup) c.setup(dir);
  auto before = snapshot(dir);

  auto r = testing_support::run_program(c.program, args_of(c.program), dir.path(), c.limits);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.signal, c.signal);
  EXPECT_EQ(r.err, "");
  const std::string console_end = c.ends_as_a_good_run ? good_run_end() : c.console_end;
  if (!console_end.empty()) {
    EXPECT_TRUE(r.out.ends_with(on_console(console_end))) << r.out;
  }
  auto after = snapshot(dir);
  // The folder lock's file stays behind after a run that ends by a signal
  // or an allocation failure.
  if (c.status != 0) after.erase("textfiles.lock");
  // quobrin keeps the earlier dumps it replaced, which hold other text.
  if (after.count("earlier-1")) {
    EXPECT_NE(dir.read("headrdat.txt"), "earlier headrdat.txt");
    EXPECT_TRUE(dir.exists("earlier-1/headrdat.txt"));
    after.erase("earlier-1");
  }
  for (const std::string& name : c.changed) {
    EXPECT_TRUE(after.count(name)) << name;
    before.erase(name);
    after.erase(name);
  }
  EXPECT_EQ(after, before);
  if (c.check) c.check(dir);
}

INSTANTIATE_TEST_SUITE_P(FaultInjection, HostileSetup, testing::ValuesIn(hostile_cases()),
                         [](const testing::TestParamInfo<Hostile>& instance) {
                           return testing_support::test_name(instance.param.name);
                         });

// tavmerk killed while it makes a missing packed file leaves no packed file
// at all, never an empty or short one: the next run makes it whole.
TEST(FaultInjection, TavmerkKilledMakingThePackedFileLeavesNoneShort) {
  if (testing_support::under_wine()) GTEST_SKIP() << "Not run under wine: " << kLinuxTestBuild;
  ScratchDir dir;
  common_files(dir, false);
  ::unlink(dir.file("packed.3do").c_str());
  const auto killed = testing_support::run_program(TAVMERK_AT_POINTS_PATH, {}, dir.path(),
                                                   at_point("packed.3do", std::to_string(SIGKILL)));
  EXPECT_EQ(killed.signal, SIGKILL);
  EXPECT_FALSE(dir.exists("packed.3do"));
  const auto r = testing_support::run_program(TAVMERK_PATH, {}, dir.path());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(dir.read("packed.3do"),
            std::string("\1\0\0\0\2\0\0\0\3\0\0\0\4\0\0\0\5\0\0\0ABCDEFGH", 28));
}

// Each fsync a run makes fails in turn (the N-th of the run, failed in the
// call itself): the run fails, the set it replaces stays whole (all earlier
// or all new), and no temporary is left. The counts are every sync the run
// makes, so a run that leaves one out never reaches the last.
TEST(FaultInjection, EachSyncFailingFailsTheRun) {
  if (testing_support::under_wine()) GTEST_SKIP() << "Not run under wine: " << kLinuxTestBuild;
  std::vector<std::string> all_dumps;
  for (const track::DumpLayout& dump : track::kDumps) all_dumps.push_back(dump.file_name);
  const struct {
    std::string program;
    bool packed_created;
    int syncs;
    std::vector<std::string> outputs;
  } cases[] = {
      // The five dumps, earlier-1 (made before the record, which names it,
      // and once it keeps the earlier dumps), the replacement record, and
      // the folder once the record is in place and once the dumps are.
      {QUOBRIN_AT_POINTS_PATH, false, 10, all_dumps},
      {DRAVOLT_AT_POINTS_PATH, false, 2, {"newtrack.trk"}},  // newtrack.trk, the folder
      {TAVMERK_AT_POINTS_PATH, false, 1, {"packed.3do"}},    // the packed file
      {TAVMERK_AT_POINTS_PATH, true, 2, {"packed.3do"}},     // and the folder of a new one
  };
  for (const auto& c : cases) {
    const bool quobrin = c.program == QUOBRIN_AT_POINTS_PATH;
    const auto files_of = [&](const ScratchDir& dir) {
      std::vector<std::string> texts;
      for (const std::string& name : c.outputs)
        texts.push_back(dir.exists(name) ? dir.read(name) : "");
      return texts;
    };
    const auto start = [&](const ScratchDir& dir) {
      common_files(dir, quobrin);
      if (c.packed_created) ::unlink(dir.file("packed.3do").c_str());
    };
    ScratchDir reference;
    start(reference);
    const auto earlier = files_of(reference);
    ASSERT_EQ(testing_support::run_program(c.program, args_of(c.program), reference.path()).status,
              0);
    const auto fresh = files_of(reference);
    for (int n = 1; n <= c.syncs + 1; ++n) {
      SCOPED_TRACE(program_name(c.program) + (c.packed_created ? " creating" : "") + " sync #" +
                   std::to_string(n));
      ScratchDir dir;
      start(dir);
      const auto r = testing_support::run_program(c.program, args_of(c.program), dir.path(),
                                                  at_point("#" + std::to_string(n), "sync"));
      EXPECT_EQ(r.status, n <= c.syncs ? 1 : 0) << r.out;
      const auto now = files_of(dir);
      EXPECT_TRUE(now == earlier || now == fresh);
      for (const std::string& name : dir.entries()) EXPECT_EQ(name.find(".tmp"), std::string::npos);
    }
  }
}

// A FIFO whose writer opens it (blocking, so before the program opens its
// end) and writes only after a pause, as `<(zcat t.gz)` may: the input is
// read to its end and the run is as from the file itself.
TEST(FaultInjection, FifoInputWithALateWriterIsReadToItsEnd) {
  if (testing_support::under_wine()) GTEST_SKIP() << "Not run under wine: Windows has no FIFOs";
  const struct {
    std::string program;
    std::string input;
    std::vector<std::string> outputs;
  } cases[] = {
      {QUOBRIN_PATH, "t.trk", {"headrdat.txt", "wallsdat.txt"}},
      {DRAVOLT_PATH, "sctndat.txt", {"newtrack.trk"}},
      {TAVMERK_PATH, "HEADER.TXT", {"packed.3do"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ScratchDir from_file;
    common_files(from_file, c.program == QUOBRIN_PATH);
    const auto expected =
        testing_support::run_program(c.program, args_of(c.program), from_file.path());
    ASSERT_EQ(expected.status, 0) << expected.out;

    ScratchDir dir;
    common_files(dir, c.program == QUOBRIN_PATH);
    const std::string bytes = dir.read(c.input);
    fifo(dir, c.input);
    const std::string path = dir.file(c.input);
    const pid_t writer = ::fork();
    if (writer == 0) {
      const int fd = ::open(path.c_str(), O_WRONLY);
      const timespec pause = {0, 300'000'000};
      ::nanosleep(&pause, nullptr);
      const bool written =
          fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      ::_exit(written ? 0 : 1);
    }
    ASSERT_GT(writer, 0);
    // The writer waits in its open before the program starts.
    for (int k = 0; k < 200 && process_state(writer) != 'S'; ++k) ::usleep(5000);
    const auto r = testing_support::run_program(c.program, args_of(c.program), dir.path());
    int writer_status = 0;
    ::waitpid(writer, &writer_status, 0);
    EXPECT_EQ(writer_status, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected.out);
    for (const std::string& name : c.outputs)
      EXPECT_EQ(dir.read(name), from_file.read(name)) << name;
  }
}

}  // namespace
