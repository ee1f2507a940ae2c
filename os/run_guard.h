// What ends a run early must not leave it half done: the list of the run's
// temporary files (the programs' one piece of global state), the signals
// that remove them, and the ones that are turned into write failures.
#pragma once

#include <string>

#ifndef _WIN32
#include <signal.h>
#endif

namespace platform {

// Called first in main. A console that goes away (SIGPIPE) and a file size
// limit (SIGXFSZ) become failed writes. Every signal sent to end a program
// (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
// SIGVTALRM, SIGPROF, SIGIO, SIGPWR and the real-time signals) that is not
// ignored at the start, and on Windows every console event (Ctrl+C,
// Ctrl+Break, the window closed, log-off, shutdown), removes the listed
// temporary files and then ends the program as the signal would. An allocation that fails where
// nothing catches it prints "Not enough memory." and ends the run with
// status 1 after the same clean-up, never an abort.
void guard_run();

// One temporary file on the list while it exists under its temporary name.
class ListedTemporary {
 public:
  ListedTemporary() = default;
  ListedTemporary(ListedTemporary&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
  ListedTemporary& operator=(ListedTemporary&&) = delete;
  ~ListedTemporary() { unlist(); }

  // False when the list is full or the name too long for it. With
  // `folder`, the descriptor of the folder held open that the file is in,
  // the file is removed from that folder by its last name, never found
  // again through the path (a folder swapped for a link meanwhile).
  bool list(const std::string& path, int folder = -1);
  void unlist();

 private:
  int slot_ = -1;
};

// Those signals wait while one of these lives: a rename, or
// tavmerk's write and restore, is never cut in two.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
#ifndef _WIN32
  sigset_t saved_;  // the signal mask before
#endif
};

// A point in a run where test builds send a signal; does nothing here.
void reached(const char* where);

// Asked before each sync of a file or folder (`name` as the run names it:
// the target, not its temporary; a folder as "." or "dir/"): test builds
// answer true where the sync is to fail. False here.
bool sync_refused(const char* name);

}  // namespace platform
