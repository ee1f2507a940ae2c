#include "platform/console.h"

#include <cerrno>
#include <string>

#include "platform/platform_io.h"
#include "platform/shown_text.h"

namespace platform {

Console::Console() {
  set_console_binary();
}

void Console::print(std::string_view text) {
  write_out(console_bytes(text));
}

bool Console::show(const Report& report) {
  print(report.console);
  if (report.failure) print(*report.failure);
  return !report.failure && ok();
}

int Console::fail(std::string_view message) {
  print(message);
  return 1;
}

void Console::write_out(std::string_view rest) {
  while (!rest.empty() && !failed_) {
    long long n = write_some(1, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    // A count of 0 is a failure too, or the loop would never end.
    if (n <= 0) {
      failed_ = true;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace platform
