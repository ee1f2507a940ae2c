#include "platform/console.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

void Console::print(std::string_view text) {
  for (char c : text) {
    if (c == '\n') pending_ += '\r';
    pending_ += c;
  }
}

bool Console::flush() {
  std::string_view rest = pending_;
  while (!rest.empty() && !failed_) {
    ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    rest.remove_prefix(static_cast<size_t>(n));
  }
  pending_.clear();
  return !failed_;
}

int Console::finish(int status) {
  return flush() ? status : 1;
}

}  // namespace platform
