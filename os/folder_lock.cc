#include "os/folder_lock.h"

#include <string_view>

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

FolderLock::FolderLock(const std::string& prefix, const char* program, bool as_found)
    : folder_(prefix), as_found_(as_found), program_(program) {
  open_file();
}

void FolderLock::open_file() {
  // The run that holds the lock removes its file as it ends: a file gone
  // between the opens here, or removed once opened, is looked for again,
  // and the next try makes a new one.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fd_ = folder_.open(kLockFileName, O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666);
    made_ = fd_ >= 0;
    if (fd_ < 0 && errno == EEXIST) fd_ = folder_.open(kLockFileName, O_RDWR | kOpenFlags);
    writable_ = fd_ >= 0 && (made_ || !as_found_);
    // A lock file that stands read-only still locks.
    if (fd_ < 0 && errno != ELOOP) fd_ = folder_.open(kLockFileName, O_RDONLY | kOpenFlags);
    const bool gone = fd_ < 0 ? errno == ENOENT : entry_of(fd_).names == 0;
    if (fd_ >= 0 && !entry_of(fd_).plain()) {
      close_file(fd_);
      fd_ = -1;
    }
    if (!gone) break;
  }
  // Only a folder the run may not write goes unlocked: nothing can be
  // replaced in it.
  unusable_ = fd_ < 0 && folder_.opened() && folder_.writable();
}

FolderLock::~FolderLock() {
  if (fd_ < 0) return;
  // A lock file that holds what no run of ours wrote is left as it is.
  const bool ours = holds_a_name() && (made_ || !as_found_);
#ifdef _WIN32
  // Windows removes no file that another run holds open.
  close_file(fd_);
  if (ours) (void)folder_.remove(kLockFileName);
#else
  // Removed only by a run that holds it alone, and so by no run that waits
  // on it: that one finds it gone and makes a new one.
  const Entry opened = entry_of(fd_);
  if (ours && try_lock(fd_, LockKind::exclusive) && opened.names == 1 &&
      folder_.entry(kLockFileName).same_file(opened)) {
    (void)folder_.remove(kLockFileName);
  }
  close_file(fd_);
#endif
}

bool FolderLock::take(LockKind kind) {
  if (fd_ < 0) return !unusable_;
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
  const auto still_named = [this] {
    const Entry opened = entry_of(fd_);
    const Entry named = folder_.entry(kLockFileName);
    return opened.names > 0 && named.device == opened.device && named.index == opened.index;
  };
  for (int attempt = 0; taken && !still_named() && attempt < 100; ++attempt) {
    close_file(fd_);
    open_file();
    if (fd_ < 0) return !unusable_;
    taken = try_lock(fd_, kind);
  }
#endif
  if (!taken) return false;
  if (writable_ && holds_a_name()) {
    const std::string line = std::string(program_) + "\n";
    (void)write_some_at(fd_, line.data(), line.size(), 0);
  }
  return true;
}

bool FolderLock::holds_a_name() const {
  char text[kNameRoom + 1] = {};
  const long long n = fd_ < 0 ? -1 : read_some_at(fd_, text, sizeof text, 0);
  if (n < 0 || n > static_cast<long long>(kNameRoom) ||
      entry_of(fd_).size > static_cast<long long>(kNameRoom))
    return false;
  std::string_view name(text, static_cast<std::size_t>(n));
  if (name.ends_with('\n')) name.remove_suffix(1);
  return n == 0 || name == "quobrin" || name == "dravolt" || name == "tavmerk";
}

std::string FolderLock::holder() const {
  if (!holds_a_name()) return {};
  char name[kNameRoom] = {};
  const long long n = read_some_at(fd_, name, kNameRoom - 1, 0);
  std::string found;
  for (long long k = 0; k < n && name[k] >= 'a' && name[k] <= 'z'; ++k) found += name[k];
  return found;
}

}  // namespace platform
