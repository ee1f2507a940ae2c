// Linked into test-only builds of the three programs in place of the
// shipped programs' empty platform::reached: at the point named by
// RUN_POINT (an output's name, once its temporary file is written, or
// tavmerk's packed file, once it is open or created) it sends
// the signal RUN_POINT_SIGNAL; with RUN_POINT_SIGNAL=memory it fails an
// allocation there, and with folder:NAME it puts a folder in NAME's place,
// so that renaming over NAME, or to NAME, fails (a %p in NAME stands for
// the process id, as in the names of the run's own files). With
// RUN_POINT_SIGNAL=sync the sync of the file or folder named by RUN_POINT
// fails instead, or with RUN_POINT=#N the N-th sync of the run; with
// RUN_POINT_SIGNAL="count syncs" each sync is listed on standard error. The
// points of the replacement of a set of files are named
// in platform/file_set.cc ("record written", "moving NAME", "placing NAME",
// ...). The shipped programs read no environment variable.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/run_guard.h"

namespace platform {

void reached(const char* where) {
  const char* point = std::getenv("RUN_POINT");
  const char* what = std::getenv("RUN_POINT_SIGNAL");
  if (point == nullptr || what == nullptr || std::strcmp(point, where) != 0) return;
  if (std::strcmp(what, "memory") == 0) throw std::bad_alloc();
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
  static int syncs = 0;  // of this run, counted from 1
  const std::string number = "#" + std::to_string(++syncs);
  const char* point = std::getenv("RUN_POINT");
  const char* what = std::getenv("RUN_POINT_SIGNAL");
  if (point == nullptr || what == nullptr) return false;
  if (std::strcmp(what, "count syncs") == 0) {
    std::fprintf(stderr, "%s %s\n", number.c_str(), name);  // not a run's own output
    return false;
  }
  return std::strcmp(what, "sync") == 0 && (std::strcmp(point, name) == 0 || point == number);
}

}  // namespace platform
