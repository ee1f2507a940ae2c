#include "os/console.h"

#include <cerrno>
#include <string>

#include "base/shown_text.h"
#include "os/platform_io.h"

namespace platform {

Console::Console() : closed_(open_closed_standard_files()) {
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
    if (held_.ends_with('\n')) held_.clear();
    held_ += text.substr(0, end);
    text.remove_prefix(end);
    if (held_.ends_with('\n')) warning_shown_ = false;
  }
}

void Console::print(const Diagnostic& diagnostic) {
  const std::string line = console_line(diagnostic);
  if (!quiet_ || diagnostic.severity == Severity::progress) {
    print(line);
    return;
  }
  // A diagnostic that ends a line begun before it shows as that line does.
  const bool alone = held_.empty() || held_.ends_with('\n');
  held_ = alone ? line : held_ + line;
  warning_shown_ = alone && (diagnostic.severity == Severity::warning ||
                             (warning_shown_ && diagnostic.severity == Severity::advice));
  if (warning_shown_) write_lines(held_);
}

void Console::say(std::string_view text) {
  write_lines(text);
  held_.clear();  // the last line written stands
}

void Console::heading(std::string_view text) {
  if (quiet_) {
    heading_ = text;
  } else {
    write_lines(text);
  }
}

int Console::close(int status, std::string_view closing_line) {
  if (quiet_ && status == 0 && !closing_line.empty() && held_ == closing_line) write_lines(held_);
  held_.clear();
  return this->status(status);
}

void Console::write_lines(std::string_view text) {
  if (!heading_.empty()) {
    write_out(console_bytes(heading_));
    heading_.clear();
  }
  write_out(console_bytes(text));
}

bool Console::show(const Report& report) {
  for (const Diagnostic& said : report.said()) {
    if (said.severity == Severity::failure) {
      say(console_line(said));
    } else {
      print(said);
    }
  }
  return !report.failed() && ok();
}

int Console::fail(std::string_view message) {
  say(message);
  return 1;
}

void Console::write_out(std::string_view rest) {
  while (!rest.empty() && !failed_ && !closed_) {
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
