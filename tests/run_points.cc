// Linked into test-only builds of quobrin and dravolt in place of the
// shipped programs' empty platform::reached: at the point named by
// RUN_POINT (an output's name, once its temporary file is written) it sends
// the signal RUN_POINT_SIGNAL, or with RUN_POINT_SIGNAL=memory fails an
// allocation there. The shipped programs read no environment variable.
#include <signal.h>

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
  ::raise(std::atoi(what));
}

}  // namespace platform
