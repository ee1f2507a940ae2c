#include "os/folder_lock.h"

#include "os/platform_io.h"

#ifndef _WIN32
#include <sys/file.h>
#endif

namespace platform {
namespace {

// Room for the holder's name; both programs' names are shorter.
constexpr std::size_t kNameRoom = 16;

}  // namespace

bool try_lock(int fd, LockKind kind) {
#ifdef _WIN32
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  OVERLAPPED at = {};
  at.OffsetHigh = 1;
  const DWORD flags =
      LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  return LockFileEx(handle, flags, 0, 1, 0, &at) != 0;
#else
  const int operation = (kind == LockKind::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
#endif
}

void unlock(int fd) {
#ifdef _WIN32
  OVERLAPPED at = {};
  at.OffsetHigh = 1;
  (void)UnlockFileEx(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), 0, 1, 0, &at);
#else
  (void)::flock(fd, LOCK_UN);
#endif
}

FolderLock::FolderLock(const std::string& prefix, const char* program)
    : path_(prefix + kLockFileName), program_(program) {
  open_file();
}

void FolderLock::open_file() {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | kOpenFlags | kNoFollow, 0666);
  writable_ = fd_ >= 0;
  // A lock file that stands read-only still locks.
  if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | kOpenFlags | kNoFollow);
}

FolderLock::~FolderLock() {
  if (fd_ < 0) return;
#ifdef _WIN32
  // Windows removes no file that another run holds open.
  close_file(fd_);
  (void)remove_file(path_.c_str());
#else
  // Removed only by a run that holds it alone, and so by no run that waits
  // on it: that one finds it gone and makes a new one.
  if (try_lock(fd_, LockKind::exclusive) && still_named(fd_, path_)) {
    (void)remove_file(path_.c_str());
  }
  close_file(fd_);
#endif
}

bool FolderLock::take(LockKind kind) {
  if (fd_ < 0) return true;
  bool taken = try_lock(fd_, kind);
#ifdef _WIN32
  // A Windows lock does not turn into the other kind: the one held is let go first.
  if (!taken) {
    unlock(fd_);
    taken = try_lock(fd_, kind);
  }
#else
  // The lock file was removed by the run that held it: the lock is taken
  // again on the one that now stands there.
  for (int attempt = 0; taken && !still_named(fd_, path_) && attempt < 100; ++attempt) {
    close_file(fd_);
    open_file();
    if (fd_ < 0) return true;
    taken = try_lock(fd_, kind);
  }
#endif
  if (!taken) return false;
  if (writable_) {
    const std::string line = std::string(program_) + "\n";
    (void)write_some_at(fd_, line.data(), line.size(), 0);
  }
  return true;
}

std::string FolderLock::holder() const {
  char name[kNameRoom] = {};
  const long long n = fd_ < 0 ? -1 : read_some_at(fd_, name, kNameRoom - 1, 0);
  std::string found;
  for (long long k = 0; k < n && name[k] >= 'a' && name[k] <= 'z'; ++k) found += name[k];
  return found;
}

}  // namespace platform
