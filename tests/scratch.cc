#include "tests/scratch.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace testing_support {

ScratchDir::ScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quobrin-test-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, std::string_view bytes) const {
  std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + name);
}

std::string ScratchDir::read(const std::string& name) const {
  std::ifstream f(file(name), std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + name);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void unprivileged_folder(const std::string& folder) {
  if (::chown(folder.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
    throw std::runtime_error("cannot give " + folder + " to the unprivileged user");
  }
}

bool ScratchDir::exists(const std::string& name) const {
  return std::filesystem::exists(std::filesystem::symlink_status(file(name)));
}

void ScratchDir::make_folder(const std::string& name) const {
  std::filesystem::create_directory(file(name));
}

std::vector<std::string> ScratchDir::entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> ScratchDir::tree() const {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(path_)) {
    const std::string name = std::filesystem::relative(e.path(), path_).generic_string();
    files[name] = e.is_regular_file() ? read(name) : "<folder>";
  }
  return files;
}

namespace {

// Reads standard output and error until the program ends, and returns its
// wait status. The program's exit ends the reading as well as the pipes'
// end: under wine, a helper process it starts may hold them open after it.
int collect(pid_t pid, int out_fd, int err_fd, RunResult& r) {
  constexpr int kSilenceLimitMs = 10000;  // a program silent this long is taken to hang
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int wstatus = 0;
  bool exited = false;
  int idle_ms = 0;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (::poll(fds, 2, exited ? 0 : 50) <= 0) {
      if (exited) break;  // all that it wrote has been read
      idle_ms += 50;
      if (idle_ms >= kSilenceLimitMs) break;
      exited = ::waitpid(pid, &wstatus, WNOHANG) == pid;
      continue;
    }
    idle_ms = 0;
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
      char buf[65536];
      ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[k]->append(buf, static_cast<std::size_t>(n));
      } else {
        ::close(fds[k].fd);
        fds[k].fd = -1;
      }
    }
  }
  for (auto& p : fds) {
    if (p.fd >= 0) ::close(p.fd);
  }
  if (!exited && idle_ms >= kSilenceLimitMs) ::kill(pid, SIGKILL);  // it fails its test
  if (!exited) ::waitpid(pid, &wstatus, 0);
  return wstatus;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// The command line that runs PROGRAM: this build's, or the one of that name
// among the programs the test run names, behind its runner.
std::vector<std::string> command_for(const std::string& program) {
  const std::string folder = environment("QUOBRIN_TEST_PROGRAMS");
  if (folder.empty()) return {program};
  const std::string name = std::filesystem::path(program).filename().string();
  const std::string path =
      std::filesystem::absolute(folder + "/" + name + environment("QUOBRIN_TEST_EXE_SUFFIX"))
          .string();
  if (::access(path.c_str(), R_OK) != 0) throw std::runtime_error("no program " + path);
  const std::string runner = environment("QUOBRIN_TEST_RUNNER");
  if (runner.empty()) return {path};
  return {runner, path};
}

}  // namespace

bool under_wine() {
  return !environment("QUOBRIN_TEST_RUNNER").empty();
}

std::string test_name(const std::string& description) {
  std::string name = description;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

namespace {

RunResult run_once(const std::vector<std::string>& command, const std::string& folder,
                   const RunLimits& limits, bool wine) {
  int out_pipe[2], err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    if (limits.closed_console) {
      int gone[2];
      if (::pipe(gone) != 0) ::_exit(127);
      ::close(gone[0]);
      ::dup2(gone[1], 1);
    } else if (limits.stdout_path.empty()) {
      ::dup2(out_pipe[1], 1);
    } else {
      int fd = ::open(limits.stdout_path.c_str(), O_WRONLY);
      if (fd < 0) ::_exit(127);
      ::dup2(fd, 1);
    }
    ::dup2(err_pipe[1], 2);
    // Standard input is never the test run's terminal, which a Windows
    // program under wine could take for a console of its own and wait on.
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) ::dup2(nothing, 0);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    if (limits.closed_standard_files) {
      for (int fd = 0; fd <= 2; ++fd) ::close(fd);
    }
    // Whatever the test run itself ignores or blocks (nohup, a CI runner):
    // the program starts with every signal at its default.
    for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // A Windows program has no SIGXFSZ: past the file size limit its write
    // fails, as on a full disk, once wine's process ignores the signal.
    ::signal(SIGXFSZ, wine ? SIG_IGN : SIG_DFL);
    for (auto [resource, limit] : {std::pair{RLIMIT_FSIZE, limits.file_size_limit},
                                   std::pair{RLIMIT_AS, limits.address_space_limit}}) {
      if (limit < 0) continue;
      rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      ::setrlimit(resource, &rl);
    }
    for (const auto& [name, value] : limits.environment) ::setenv(name.c_str(), value.c_str(), 1);
    for (int signal_number : limits.ignored_signals) ::signal(signal_number, SIG_IGN);
    if (limits.alarm_seconds > 0) ::alarm(limits.alarm_seconds);  // kept across exec
    if (limits.unprivileged && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 ||
                                ::setuid(kUnprivilegedId) != 0)) {
      ::_exit(127);
    }
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A copy of the program made for another run meanwhile may still be
    // open for writing in a child forked before it was closed: wait for it.
    int tries = 0;
    while (::execv(argv[0], argv.data()) != 0 && errno == ETXTBSY && ++tries < 200) ::usleep(5000);
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  RunResult r;
  const int wstatus = collect(pid, out_pipe[0], err_pipe[0], r);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  return r;
}

// A copy of PROGRAM that the unprivileged user can run: the checkout may
// stand in a folder only its owner may enter (root's home, mode 0700). The
// copies go into one folder of their own, removed when the tests end.
std::string reachable_copy(const std::string& program) {
  namespace fs = std::filesystem;
  static struct Copies {
    std::string folder;
    std::map<std::string, std::string> made;
    ~Copies() {
      std::error_code ec;
      if (!folder.empty()) fs::remove_all(folder, ec);
    }
  } copies;
  static std::mutex copying;  // runs at once start from several threads
  const std::lock_guard<std::mutex> hold(copying);
  if (auto made = copies.made.find(program); made != copies.made.end()) return made->second;
  if (copies.folder.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "quobrin-programs-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    copies.folder = tmpl;
    fs::permissions(copies.folder, fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
  }
  const std::string copy = copies.folder + "/" + fs::path(program).filename().string();
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  return copies.made[program] = copy;
}

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& folder, const RunLimits& limits) {
  std::vector<std::string> command = command_for(program);
  command.insert(command.end(), args.begin(), args.end());
  const bool wine = under_wine();
  if (limits.unprivileged && !wine) command[0] = reachable_copy(command[0]);
  RunResult r = run_once(command, folder, limits, wine);
  // Wine now and then fails to start a program while its services start up:
  // the run ends with status 1 having printed nothing. Such a run is made
  // once more; a program that itself ends so does it again.
  if (wine && r.status == 1 && r.out.empty() && r.err.empty()) {
    r = run_once(command, folder, limits, wine);
  }
  return r;
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string on_console(const std::string& text) {
  return under_wine() ? crlf(text) : text;
}

}  // namespace testing_support
