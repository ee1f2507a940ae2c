// Linked into test-only builds of quobrin and dravolt in place of the
// shipped programs' started_from_explorer, which is false outside Windows:
// they run as if started from Explorer, and the wait for Enter reads the
// test's empty standard input and ends at once.
#include "os/explorer_launch.h"

namespace platform {

bool started_from_explorer() {
  return true;
}

}  // namespace platform
