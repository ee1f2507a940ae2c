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
  // CR in front of our own CR LF. Made first in main: standard input,
  // output and error closed at start are opened on the null device before
  // any file, and a console closed so says nothing, writes the files as
  // usual, and ends the run with status 1.
  Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Writes progress text at once; "\n" becomes the system's line end, and
  // any other control character, which only a file or the command line can
  // have put there, '?' (see shown_text.h). Once quiet, nothing is written
  // but the last line is held for close().
  void print(std::string_view text);

  // Writes a diagnostic as console_line() renders it. Once quiet, only a
  // warning is written, and advice that follows one (see Severity).
  void print(const Diagnostic& diagnostic);

  // Writes text at once, quiet or not: a failure, a closing line.
  void say(std::string_view text);

  // -q, --quiet: warnings, failures and the closing line only.
  void set_quiet() { quiet_ = true; }

  // A heading for what follows (a track's "== DIR" among several): written
  // at once, or once quiet only in front of the first line written after
  // it. A later heading takes its place; an empty one ends it.
  void heading(std::string_view text);

  // The end of a run: once quiet, the program's `closing_line` (" End of
  // program.\n") is written when it was the last line printed and nothing
  // was said after it. Gives the exit status, as status() does.
  int close(int status, std::string_view closing_line);

  // False once a write has failed. The console is the programs' only report,
  // so a run whose console fails writes no further file and ends with 1.
  bool ok() const { return !failed_; }

  // Prints what the report says, its failure last; true when the run goes
  // on (no failure, and the console still works).
  bool show(const Report& report);

  // Prints the message of a failure, quiet or not; gives the exit status, 1.
  int fail(std::string_view message);

  // The exit status: `status`, or 1 when the console failed or was closed.
  int status(int status = 0) const { return failed_ || closed_ ? 1 : status; }

 private:
  void write_out(std::string_view bytes);
  void write_lines(std::string_view text);

  bool closed_;  // standard output was closed at start
  bool failed_ = false;
  bool quiet_ = false;
  std::string held_;            // quiet: the last line printed, not yet written
  std::string heading_;         // quiet: the heading not yet written
  bool warning_shown_ = false;  // quiet: the last line printed was a warning, or its advice
};

}  // namespace platform
