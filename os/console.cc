/*
 * Sends text to standard output through write_lines and write_out, and after the first failed
 * write nothing more is written. Once quiet, print() passes each line through held_, say() empties
 * it, and close() writes what is still there when the run succeeded.
 */
#include "os/console.h"

#include <cerrno>
#include <string>

#include "base/shown_text.h"
#include "os/platform_io.h"

namespace platform {

Console::Console() {
  set_console_binary();
}

void Console::print(std::string_view text) {
  if (!quiet_) {
    write_lines(text);
    return;
  }
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end);
    // A held line is complete once it ends in "\n", and only then does the next piece replace it;
    // until then pieces are joined, so a line printed in parts is judged whole.
    if (held_.ends_with('\n')) held_.clear();
    held_ += line;
    if (!held_.ends_with('\n')) continue;
    warning_shown_ = held_.starts_with("WARNING") || (warning_shown_ && held_.starts_with("Run "));
    if (warning_shown_) write_lines(held_);
  }
}

void Console::say(std::string_view text) {
  write_lines(text);
  held_.clear();  // the last line written stands
}

int Console::close(int status) {
  if (quiet_ && status == 0 && !warning_shown_) write_lines(held_);
  held_.clear();
  return this->status(status);
}

void Console::write_lines(std::string_view text) {
  write_out(console_bytes(text));
}

bool Console::show(const Report& report) {
  print(report.console);
  if (report.failure) say(*report.failure);
  return !report.failure && ok();
}

int Console::fail(std::string_view message) {
  say(message);
  return 1;
}

void Console::write_out(std::string_view rest) {
  while (!rest.empty() && !failed_) {
    long long n = write_some(1, rest.data(), rest.size());
    // An interrupted write is tried again; a write of 0 bytes counts as failure, or the loop might
    // never end.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace platform
