// Linked into test-only builds of the three programs in place of the
// shipped programs' empty platform::reached: at the point named by
// RUN_POINT (an output's name, once its temporary file is written, or
// tavmerk's packed file, once it is open or created) it sends
// the signal RUN_POINT_SIGNAL; with RUN_POINT_SIGNAL=memory it fails an
// allocation there, and with folder:NAME it puts a folder in NAME's place,
// so that renaming over NAME fails. With RUN_POINT_SIGNAL=sync the sync of
// the file or folder named by RUN_POINT fails instead. The shipped programs
// read no environment variable.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/run_guard.h"

namespace platform {

void reached(const char* where) {
  const char* point = std::getenv("RUN_POINT");
  const char* what = std::getenv("RUN_POINT_SIGNAL");
  if (point == nullptr || what == nullptr || std::strcmp(point, where) != 0) return;
  if (std::strcmp(what, "memory") == 0) throw std::bad_alloc();
  if (std::strncmp(what, "folder:", 7) == 0) {
    ::unlink(what + 7);
    ::mkdir(what + 7, 0755);
    return;
  }
  ::raise(std::atoi(what));
}

bool sync_refused(const char* name) {
  const char* point = std::getenv("RUN_POINT");
  const char* what = std::getenv("RUN_POINT_SIGNAL");
  return point != nullptr && what != nullptr && std::strcmp(point, name) == 0 &&
         std::strcmp(what, "sync") == 0;
}

}  // namespace platform
