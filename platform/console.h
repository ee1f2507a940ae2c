// The DOS console as our programs see it: everything goes to standard
// output, every "\n" leaves as CR LF, nothing goes to standard error.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Console {
 public:
  explicit Console(int fd = 1) : fd_(fd) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console() { flush(); }

  // Queues text; "\n" becomes CR LF.
  void print(std::string_view text);

  // Writes what is queued. A console that cannot be written is remembered:
  // it is the program's only report, so the run must then end with status 1.
  bool flush();

  // Flushes and gives the exit status: `status`, or 1 when the console failed.
  int finish(int status);

 private:
  int fd_;
  std::string pending_;
  bool failed_ = false;
};

}  // namespace platform
