// Linked into test-only builds of the three programs in place of the
// shipped programs' empty platform::reached: at the point named by
// RUN_POINT (an output's name, once its temporary file is written, or
// tavmerk's packed file, once it is open or created) it sends
// the signal RUN_POINT_SIGNAL; with RUN_POINT_SIGNAL=memory it fails an
// allocation there, and with folder:NAME it puts a folder in NAME's place,
// so that renaming over NAME, or to NAME, fails (a %p in NAME stands for
// the process id, as in the names of the run's own files); with
// swap:DIR:OTHER it moves the folder DIR to DIR.away and puts a symbolic
// link to OTHER in its place (swap:DIR:OTHER:SIGNAL then sends SIGNAL);
// read-only:DIR makes the folder DIR read-only;
// with file:NAME it makes a file NAME holding "appeared\n", as another
// program might. With
// RUN_POINT_SIGNAL=sync the sync of the file or folder named by RUN_POINT
// fails instead, or with RUN_POINT=#N the N-th fsync of the run (see fsync
// below). The points of the replacement of a set of files are named
// in os/file_set.cc ("record written", "moving NAME", "placing NAME",
// ...). The shipped programs read no environment variable.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "os/run_guard.h"

namespace platform {

void reached(const char* where) {
  const char* point = std::getenv("RUN_POINT");
  const char* what = std::getenv("RUN_POINT_SIGNAL");
  if (point == nullptr || what == nullptr || std::strcmp(point, where) != 0) return;
  if (std::strcmp(what, "memory") == 0) throw std::bad_alloc();
  if (std::strncmp(what, "read-only:", 10) == 0) {
    (void)::chmod(what + 10, 0555);  // nothing more can be made in that folder
    return;
  }
  if (std::strncmp(what, "swap:", 5) == 0) {
    // swap:DIR:OTHER: DIR moves to DIR.away and a link to OTHER takes its
    // place; swap:DIR:OTHER:SIGNAL then sends SIGNAL.
    const std::string names = what + 5;
    const std::string folder = names.substr(0, names.find(':'));
    std::string other = names.substr(names.find(':') + 1);
    int then = 0;
    if (const std::size_t colon = other.find(':'); colon != std::string::npos) {
      then = std::atoi(other.c_str() + colon + 1);
      other.resize(colon);
    }
    if (::rename(folder.c_str(), (folder + ".away").c_str()) == 0) {
      (void)::symlink(other.c_str(), folder.c_str());
    }
    if (then != 0) ::raise(then);
    return;
  }
  if (std::strncmp(what, "file:", 5) == 0) {
    const int fd = ::open(what + 5, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      (void)!::write(fd, "appeared\n", 9);
      ::close(fd);
    }
    return;
  }
  if (std::strncmp(what, "folder:", 7) == 0) {
    std::string name = what + 7;
    const std::size_t pid = name.find("%p");
    if (pid != std::string::npos) name.replace(pid, 2, std::to_string(::getpid()));
    ::unlink(name.c_str());
    ::mkdir(name.c_str(), 0755);
    return;
  }
  ::raise(std::atoi(what));
}

bool sync_refused(const char* name) {
  const char* point = std::getenv("RUN_POINT");
  const char* what = std::getenv("RUN_POINT_SIGNAL");
  return point != nullptr && what != nullptr && std::strcmp(what, "sync") == 0 &&
         std::strcmp(point, name) == 0;
}

}  // namespace platform

// Every fsync of the run passes here, in place of the C library's: with
// RUN_POINT=#N the N-th fails as on a failing disk, so that a sync left out
// anywhere shows; with RUN_POINT_SIGNAL="count syncs" each is listed, with
// what it syncs, on standard error.
extern "C" int fsync(int fd) {
  static int syncs = 0;  // of this run, counted from 1
  const std::string number = "#" + std::to_string(++syncs);
  const char* point = std::getenv("RUN_POINT");
  const char* what = std::getenv("RUN_POINT_SIGNAL");
  if (point != nullptr && what != nullptr) {
    if (std::strcmp(what, "count syncs") == 0) {
      char path[4096] = "";
      const std::string link = "/proc/self/fd/" + std::to_string(fd);
      const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
      std::fprintf(stderr, "%s %s\n", number.c_str(), n > 0 ? path : "?");
    } else if (std::strcmp(what, "sync") == 0 && point == number) {
      errno = EIO;
      return -1;
    }
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
