// The platform's file lock (flock; LockFileEx on Windows), which ends with
// the process however it ends. It keeps a folder's five dumps one set:
// quobrin holds the folder's lock exclusive while it replaces them, dravolt
// shared while it reads them. It also marks a temporary file as its
// maker's while the maker lives, so that a later run removes only the
// temporaries of runs that have ended.
#pragma once

#include <string>

namespace platform {

// The lock file in a folder of text files.
inline constexpr const char* kLockFileName = "textfiles.lock";

enum class LockKind { shared, exclusive };

// Takes `kind` of lock on the open file `fd` without waiting: true when
// taken. On Windows the lock covers one byte far past any content, so that
// the file's bytes stay readable and writable under a shared lock.
bool try_lock(int fd, LockKind kind);
void unlock(int fd);

// The lock on a folder's dumps, on the small file `textfiles.lock` in it.
// The lock file holds the name of the program that last took the lock, so
// that a run that waits can say who holds it. The last run to end removes
// it; one that is killed leaves it behind, which does no harm.
class FolderLock {
 public:
  // The lock file of the folder opened, no lock taken yet. Where none can
  // be made or opened (a read-only folder; `prefix` is "" or "DIR/"), the
  // lock does nothing and every call succeeds: the run goes on unlocked.
  FolderLock(const std::string& prefix, const char* program);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // Takes the lock without waiting (a shared lock held turns exclusive, or
  // back): true when held.
  bool take(LockKind kind);
  // The program that holds the lock another run has, as its lock file says;
  // empty when it says none.
  std::string holder() const;

 private:
  void open_file();

  std::string path_;
  int fd_ = -1;
  bool writable_ = false;
  const char* program_;
};

}  // namespace platform
