// The DOS console as our programs see it: everything goes to standard
// output, every "\n" leaves as CR LF, nothing goes to standard error.
#pragma once

#include <string_view>

#include "platform/report.h"

namespace platform {

class Console {
 public:
  // Puts standard output in binary mode, so that no runtime adds a second
  // CR in front of our own CR LF.
  Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Writes text at once; "\n" becomes CR LF, and any other control
  // character, which only a file or the command line can have put there,
  // '?' (see shown_text.h).
  void print(std::string_view text);

  // False once a write has failed. The console is the programs' only report,
  // so a run whose console fails writes no further file and ends with 1.
  bool ok() const { return !failed_; }

  // Prints the report's text and its failure; true when the run goes on
  // (no failure, and the console still works).
  bool show(const Report& report);

  // Prints the message of a failure; gives the exit status, 1.
  int fail(std::string_view message);

  // The exit status: `status`, or 1 when the console failed.
  int status(int status = 0) const { return failed_ ? 1 : status; }

 private:
  void write_out(std::string_view bytes);

  bool failed_ = false;
};

}  // namespace platform
