#include "os/explorer_launch.h"

#include "os/platform_io.h"

namespace platform {

#ifdef _WIN32
bool started_from_explorer() {
  DWORD processes[2];
  DWORD mode = 0;
  return GetConsoleProcessList(processes, 2) == 1 &&
         GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}
#else
// Never outside Windows; a test build defines its own, to run as if it
// were started from Explorer.
[[gnu::weak]] bool started_from_explorer() {
  return false;
}
#endif

std::string folder_holding(const std::string& path) {
  const std::size_t sep = path.find_last_of(kPathSeparators);
  if (sep == std::string::npos) return {};
  // "C:\", "C:" and "/" keep their separator: without it they name another
  // folder.
  const bool root = sep == 0 || path[sep] == ':' || (sep == 2 && path[1] == ':');
  return path.substr(0, root ? sep + 1 : sep);
}

int keep_window_open(Console& console, int status) {
  if (!started_from_explorer()) return status;
  console.say("Press Enter to close this window.\n");
  char c = 0;
  while (read_some(0, &c, 1) == 1 && c != '\n') {
  }
  return status;
}

}  // namespace platform
