#include "platform/console.h"

#include <cerrno>
#include <string>

#include "platform/platform_io.h"

namespace platform {

Console::Console() {
  set_console_binary();
}

void Console::print(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  write_out(out);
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
    if (n <= 0) {
      failed_ = true;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace platform
