#include "os/run_guard.h"

#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "os/platform_io.h"

namespace platform {
namespace {

// Fixed room, so that a signal handler reads it without allocating: quobrin
// holds its five dumps at once.
constexpr int kSlots = 8;
constexpr std::size_t kLongestPath = 4096;
char listed_path[kSlots][kLongestPath];
int listed_in[kSlots];            // the folder's descriptor, or -1
std::size_t listed_leaf[kSlots];  // where the last name begins in the path
volatile sig_atomic_t listed[kSlots];

void remove_listed() {
  for (int k = 0; k < kSlots; ++k) {
    if (listed[k]) {
#ifndef _WIN32
      if (listed_in[k] >= 0) {
        (void)::unlinkat(listed_in[k], listed_path[k] + listed_leaf[k], 0);
      } else {
        (void)remove_file(listed_path[k]);
      }
#else
      (void)remove_file(listed_path[k]);
#endif
      listed[k] = 0;
    }
  }
}

[[noreturn]] void on_uncaught() {
  bool no_memory = false;
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
      no_memory = true;
    } catch (...) {
    }
  }
  remove_listed();
  if (!no_memory) std::abort();
#ifdef _WIN32
  static const char kMessage[] = "Not enough memory.\r\n";
#else
  static const char kMessage[] = "Not enough memory.\n";
#endif
  (void)write_some(1, kMessage, sizeof kMessage - 1);
  std::_Exit(1);
}

#ifdef _WIN32
// Ctrl+C runs its handler on a thread of its own, so the list and the
// renames are guarded by a lock instead of a signal mask.
CRITICAL_SECTION& list_lock() {
  struct Lock {
    Lock() { InitializeCriticalSection(&section); }
    CRITICAL_SECTION section;
  };
  static Lock lock;
  return lock.section;
}

// Every console event ends the program: Ctrl+C, Ctrl+Break, the console
// window closed, the user logging off and the system shutting down.
BOOL WINAPI on_console_break(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  EnterCriticalSection(&list_lock());  // waits for a rename under way
  remove_listed();
  return FALSE;  // the default handler then ends the process
}

#else
// Every signal that ends a program by default and is sent to stop it (by
// a user, a terminal, a timer, a limit or the system), beside the real-time
// signals. Faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) are left to the
// system: after one, nothing the program holds can be trusted.
constexpr int kCleanupSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGALRM, SIGUSR1,
                                   SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};

template <class Each>
void for_each_cleanup_signal(Each each) {
  for (int s : kCleanupSignals) each(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) each(s);
}

void cleanup_set(sigset_t& set) {
  sigemptyset(&set);
  for_each_cleanup_signal([&set](int s) { sigaddset(&set, s); });
}

extern "C" void on_cleanup_signal(int signal_number) {
  remove_listed();
  // Ends the program by the same signal once the handler returns.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

#endif

}  // namespace

void guard_run() {
  std::set_terminate(on_uncaught);
#ifdef _WIN32
  SetConsoleCtrlHandler(on_console_break, TRUE);
#else
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = on_cleanup_signal;
  cleanup_set(action.sa_mask);
  for_each_cleanup_signal([&action](int s) {
    struct sigaction before = {};
    // A signal the caller ignores (nohup, a background job) stays ignored.
    if (::sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) return;
    ::sigaction(s, &action, nullptr);
  });
#endif
}

bool ListedTemporary::list(const std::string& path, int folder) {
  unlist();
  if (path.size() >= kLongestPath) return false;
  SignalsHeld held;
  for (int k = 0; k < kSlots; ++k) {
    if (!listed[k]) {
      std::memcpy(listed_path[k], path.c_str(), path.size() + 1);
      const std::size_t sep = path.find_last_of(kPathSeparators);
      listed_leaf[k] = sep == std::string::npos ? 0 : sep + 1;
      listed_in[k] = folder;
      listed[k] = 1;
      slot_ = k;
      return true;
    }
  }
  return false;
}

void ListedTemporary::unlist() {
  if (slot_ < 0) return;
  SignalsHeld held;
  listed[slot_] = 0;
  slot_ = -1;
}

#ifdef _WIN32
SignalsHeld::SignalsHeld() {
  EnterCriticalSection(&list_lock());
}
SignalsHeld::~SignalsHeld() {
  LeaveCriticalSection(&list_lock());
}
#else
SignalsHeld::SignalsHeld() {
  sigset_t block;
  cleanup_set(block);
  ::sigprocmask(SIG_BLOCK, &block, &saved_);
}
SignalsHeld::~SignalsHeld() {
  ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

// Test builds define their own, which raise a signal or fail a sync at a
// named point.
[[gnu::weak]] void reached(const char*) {}
[[gnu::weak]] bool sync_refused(const char*) {
  return false;
}
#endif

#ifdef _WIN32
void reached(const char*) {}
bool sync_refused(const char*) {
  return false;
}
#endif

}  // namespace platform
