// The console as our programs see it: everything goes to standard output,
// every "\n" leaves as the system's line end (CR LF on Windows, LF
// elsewhere), nothing goes to standard error.
#pragma once

#include <string>
#include <string_view>

#include "base/report.h"

namespace platform {

class Console {
 public:
  // Puts standard output in binary mode, so that no runtime adds a second
  // CR in front of our own CR LF.
  Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Writes text at once; "\n" becomes the system's line end, and any other
  // control character, which only a file or the command line can have put
  // there, '?' (see shown_text.h). Once quiet, only the warnings in it are
  // written (a line that starts "WARNING", and the advice starting "Run "
  // that follows one).
  void print(std::string_view text);

  // Writes text at once, quiet or not: a failure, a closing line.
  void say(std::string_view text);

  // -q, --quiet: warnings, failures and the closing line only.
  void set_quiet() { quiet_ = true; }

  // The end of a run: once quiet, the last line printed is written unless
  // it was already, or something was said after it (a successful run's
  // closing line, e.g. " End of program.").
  // Gives the exit status, as status() does.
  int close(int status);

  // False once a write has failed. The console is the programs' only report,
  // so a run whose console fails writes no further file and ends with 1.
  bool ok() const { return !failed_; }

  // Prints the report's text and its failure; true when the run goes on
  // (no failure, and the console still works).
  bool show(const Report& report);

  // Prints the message of a failure, quiet or not; gives the exit status, 1.
  int fail(std::string_view message);

  // The exit status: `status`, or 1 when the console failed.
  int status(int status = 0) const { return failed_ ? 1 : status; }

 private:
  void write_out(std::string_view bytes);
  void write_lines(std::string_view text);

  bool failed_ = false;
  bool quiet_ = false;
  std::string held_;            // quiet: the last line printed, not yet written
  bool warning_shown_ = false;  // quiet: the last line printed was a warning
};

}  // namespace platform
