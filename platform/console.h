// The DOS console as our programs see it: everything goes to standard
// output, every "\n" leaves as CR LF, nothing goes to standard error.
#pragma once

#include <string_view>

namespace platform {

class Console {
 public:
  explicit Console(int fd = 1) : fd_(fd) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Writes text at once; "\n" becomes CR LF.
  void print(std::string_view text);

  // False once a write has failed. The console is the programs' only report,
  // so a run whose console fails writes no further output and ends with 1.
  bool ok() const { return !failed_; }

  // The exit status: `status`, or 1 when the console failed.
  int finish(int status) const { return failed_ ? 1 : status; }

 private:
  void write_out(std::string_view bytes);

  int fd_;
  bool failed_ = false;
};

}  // namespace platform
