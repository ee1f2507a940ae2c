// The platform's file lock (flock; LockFileEx on Windows), which ends with
// the process however it ends. It keeps a folder's five dumps one set:
// quobrin holds the folder's lock exclusive while it replaces them, dravolt
// shared while it reads them. It also marks a temporary file as its
// maker's while the maker lives, so that a later run removes only the
// temporaries of runs that have ended.
#pragma once

#include <string>

#include "os/open_folder.h"

namespace platform {

// The lock file in a folder of text files.
inline constexpr const char* kLockFileName = "textfiles.lock";

enum class LockKind { shared, exclusive };

// Takes `kind` of lock on the open file `fd` without waiting: true when
// taken. On Windows the lock covers one byte far past any content, so that
// the file's bytes stay readable and writable under a shared lock.
bool try_lock(int fd, LockKind kind);
void unlock(int fd);

// The lock on a folder's dumps, on the small file `textfiles.lock` in it,
// and the folder itself, held open for the run (see open_folder.h). The
// lock file holds the name of the program that last took the lock, so that
// a run that waits can say who holds it. The last run to end removes it;
// one that is killed leaves it behind, which does no harm.
//
// The lock file is opened without following a link or waiting on a FIFO,
// and used only when it is a plain file with one name; a name is written
// into it, or read from it, only when it holds nothing else (at most 16
// bytes, empty or one of our programs' names).
class FolderLock {
 public:
  // The folder `prefix` ("" or "DIR/") and its lock file opened, no lock
  // taken yet. Where no lock file can be made or opened in a folder the run
  // may not write, the lock does nothing and every call succeeds: the run
  // goes on unlocked (nothing can be replaced there). With `as_found`, for
  // a run that changes no file, a lock file that stood before is neither
  // written nor removed: only one the run made itself goes again.
  FolderLock(const std::string& prefix, const char* program, bool as_found = false);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // False when the lock file can not be used in a folder the run may write
  // (a link, a folder, a FIFO, a file with other names or one the run may
  // not open): the run must stop, never go on unlocked.
  bool usable() const { return !unusable_; }

  // Takes the lock without waiting (a shared lock held turns exclusive, or
  // back): true when held.
  bool take(LockKind kind);
  // The program that holds the lock another run has, as its lock file says;
  // empty when it says none.
  std::string holder() const;

  // The folder, held open for the run.
  const OpenFolder& folder() const { return folder_; }

 private:
  void open_file();
  // Whether the lock file holds nothing but a program's name, or nothing.
  bool holds_a_name() const;

  OpenFolder folder_;
  int fd_ = -1;
  bool writable_ = false;
  bool unusable_ = false;
  bool as_found_ = false;
  bool made_ = false;  // the lock file was made by this run
  const char* program_;
};

}  // namespace platform
