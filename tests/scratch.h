// End-to-end test support: a fresh temporary folder per test, files in it,
// and the built programs run there with their console and status captured.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, std::string_view bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void make_folder(const std::string& name) const;
  std::vector<std::string> entries() const;  // sorted names in the folder
  // Every entry under the folder by its path from there ("a/headrdat.txt"):
  // a file's bytes, or "<folder>".
  std::map<std::string, std::string> tree() const;

 private:
  std::string path_;
};

struct RunLimits {
  long file_size_limit = -1;           // RLIMIT_FSIZE in bytes (SIGXFSZ as it is), or -1 for none
  long address_space_limit = -1;       // RLIMIT_AS in bytes, or -1 for none
  std::string stdout_path;             // where standard output goes instead of a pipe
  bool closed_console = false;         // standard output a pipe whose read end is closed
  bool closed_standard_files = false;  // standard input, output and error closed at start
  unsigned alarm_seconds = 0;          // SIGALRM after that long, so that no run hangs a test
  std::vector<std::pair<std::string, std::string>> environment;  // for test-only builds
  std::vector<int> ignored_signals;  // ignored at start, as nohup or a background job leaves them
  bool unprivileged = false;         // run as user and group 65534 (see unprivileged_folder)
};

// The user and group a run with RunLimits::unprivileged has.
inline constexpr unsigned kUnprivilegedId = 65534;

// Lets a run with RunLimits::unprivileged enter and write FOLDER.
void unprivileged_folder(const std::string& folder);

struct RunResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs PROGRAM (the path of this build's quobrin, dravolt or tavmerk) in
// FOLDER. When the test run names other builds of the programs, their
// folder in QUOBRIN_TEST_PROGRAMS, with QUOBRIN_TEST_EXE_SUFFIX after the
// name and QUOBRIN_TEST_RUNNER in front (the Windows .exe files under wine),
// the program of that name there runs instead.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& folder, const RunLimits& limits = {});

// True when the programs under test are the Windows builds under wine; a
// case that has no Windows form is then skipped (GTEST_SKIP) with its reason.
bool under_wine();

// A case's description as a test name: each character but a letter or a
// digit becomes '_'.
std::string test_name(const std::string& description);

// "\n" to CR LF, for writing expected file texts readably.
std::string crlf(const std::string& text);

// The console text of the programs under test for a text with "\n" line
// ends: CR LF for the Windows builds, as it is on Linux.
std::string on_console(const std::string& text);

}  // namespace testing_support
