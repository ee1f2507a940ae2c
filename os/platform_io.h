// Every system call that differs between the systems we build for, in one
// place: binary mode for files and the console, the file calls that Windows
// spells otherwise or lacks, and a rename that replaces its target. What
// differs in text alone is in base/system.h.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "base/system.h"
#include "os/run_guard.h"

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32
inline constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;
inline constexpr int kNonBlocking = 0;
#else
inline constexpr int kOpenFlags = O_CLOEXEC;
inline constexpr int kNonBlocking = O_NONBLOCK;  // a FIFO must not hang the open
#endif

// Our own CR LF must reach the console unchanged, so no runtime may add a
// second CR in front of it.
inline void set_console_binary() {
#ifdef _WIN32
  _setmode(1, O_BINARY);
#endif
}

// Standard input, output and error that are closed at start are opened on
// the null device, so that no file of the run takes their numbers (and a
// lock file or a track never receives the console's text). True when
// standard output was one of them.
inline bool open_closed_standard_files() {
  bool output_closed = false;
  for (int fd = 0; fd <= 2; ++fd) {
#ifdef _WIN32
    if (_get_osfhandle(fd) != -1) continue;
    const int null = _open("NUL", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      _dup2(null, fd);
      _close(null);
    }
#else
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
#endif
    output_closed = output_closed || fd == 1;
  }
  return output_closed;
}

// One read or write of at most `n` bytes: the count done, or -1.
inline long long read_some(int fd, char* data, std::size_t n) {
#ifdef _WIN32
  return _read(fd, data, static_cast<unsigned>(n < (1u << 30) ? n : (1u << 30)));
#else
  return ::read(fd, data, n);
#endif
}

inline long long write_some(int fd, const char* data, std::size_t n) {
#ifdef _WIN32
  return _write(fd, data, static_cast<unsigned>(n < (1u << 30) ? n : (1u << 30)));
#else
  return ::write(fd, data, n);
#endif
}

// The same at a given offset, leaving no other effect that matters here.
inline long long read_some_at(int fd, char* data, std::size_t n, long long offset) {
#ifdef _WIN32
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return read_some(fd, data, n);
#else
  return ::pread(fd, data, n, static_cast<off_t>(offset));
#endif
}

inline long long write_some_at(int fd, const char* data, std::size_t n, long long offset) {
#ifdef _WIN32
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return write_some(fd, data, n);
#else
  return ::pwrite(fd, data, n, static_cast<off_t>(offset));
#endif
}

inline int close_file(int fd) {
#ifdef _WIN32
  return _close(fd);
#else
  return ::close(fd);
#endif
}

inline int truncate_file(int fd, long long size) {
#ifdef _WIN32
  return _chsize_s(fd, size) == 0 ? 0 : -1;
#else
  return ::ftruncate(fd, static_cast<off_t>(size));
#endif
}

// A replacement file takes the permission bits of the regular file it
// replaces, never set-user-ID, set-group-ID or sticky.
inline void copy_permissions(int fd, unsigned mode) {
#ifdef _WIN32
  (void)fd;
  (void)mode;
#else
  (void)::fchmod(fd, static_cast<mode_t>(mode & 0777));
#endif
}

// The entry itself, not what a link in its place points to.
inline int entry_status(const std::string& name, struct stat& st) {
#ifdef _WIN32
  return ::stat(name.c_str(), &st);
#else
  return ::lstat(name.c_str(), &st);
#endif
}

inline bool is_link(const struct stat& st) {
#ifdef _WIN32
  (void)st;
  return false;
#else
  return S_ISLNK(st.st_mode);
#endif
}

// A regular file opened for update where it stands, never through a link
// in its place: -1 with errno ELOOP for a symbolic link (on Windows any
// reparse point: a symbolic link or a junction), otherwise as open() fails.
inline int open_for_update_here(const std::string& name) {
#ifdef _WIN32
  HANDLE h =
      CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(h, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    CloseHandle(h);
    errno = ELOOP;
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), O_BINARY);
  if (fd < 0) CloseHandle(h);
  return fd;
#else
  return ::open(name.c_str(), O_RDWR | O_NOFOLLOW | kOpenFlags | kNonBlocking);
#endif
}

// Which file an open file is, whatever name it was opened by: device and
// inode (on Windows volume and file index), and how many names (hard
// links) it has.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long index = 0;
  unsigned long long names = 0;
  bool same_file(const FileIdentity& other) const {
    return device == other.device && index == other.index;
  }
};

inline bool identify(int fd, FileIdentity& id) {
#ifdef _WIN32
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &info))
    return false;
  id.device = info.dwVolumeSerialNumber;
  id.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  id.names = info.nNumberOfLinks;
#else
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  id.device = static_cast<unsigned long long>(st.st_dev);
  id.index = static_cast<unsigned long long>(st.st_ino);
  id.names = static_cast<unsigned long long>(st.st_nlink);
#endif
  return true;
}

// The same for the file a name leads to, links followed.
inline bool identify(const std::string& name, FileIdentity& id) {
#ifdef _WIN32
  HANDLE h = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), O_RDONLY);
  if (fd < 0) {
    CloseHandle(h);
    return false;
  }
  const bool known = identify(fd, id);
  _close(fd);
  return known;
#else
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return false;
  id.device = static_cast<unsigned long long>(st.st_dev);
  id.index = static_cast<unsigned long long>(st.st_ino);
  id.names = static_cast<unsigned long long>(st.st_nlink);
  return true;
#endif
}

// An input opened without waiting (a FIFO with no writer) reads as usual
// once the flag is cleared.
inline void clear_non_blocking(int fd) {
#ifdef _WIN32
  (void)fd;
#else
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
#endif
}

// Starts writing the file's bytes to storage without waiting, so that the
// sync of several files that follows waits for them together. Only Linux
// can be asked; elsewhere the sync does it all.
inline void start_write_back(int fd) {
#ifdef __linux__
  (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

// The file's bytes on stable storage; `name` is the file's name in the run.
inline bool sync_file(int fd, const std::string& name) {
  if (sync_refused(name.c_str())) return false;
#ifdef _WIN32
  return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != 0;
#else
  return ::fsync(fd) == 0;
#endif
}

// A folder opened for its sync, before anything in it is renamed: a folder
// that cannot be read (mode 0300) is known before any file is replaced.
// Windows has no such call: the rename writes through.
class FolderSync {
 public:
  explicit FolderSync(std::string folder) : folder_(std::move(folder)) {
#ifndef _WIN32
    fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
  }
  FolderSync(const FolderSync&) = delete;
  FolderSync& operator=(const FolderSync&) = delete;
  ~FolderSync() {
    if (fd_ >= 0) close_file(fd_);
  }
  bool opened() const {
    return fd_ != -1;
  }

  // The folder's entries on stable storage, so that a rename or a new name
  // survives a power cut. A file system that cannot sync a folder (EINVAL)
  // has nothing to do here.
  bool sync() const {
    if (sync_refused(folder_.c_str())) return false;
#ifdef _WIN32
    return true;
#else
    return fd_ >= 0 && (::fsync(fd_) == 0 || errno == EINVAL);
#endif
  }

 private:
  std::string folder_;
#ifdef _WIN32
  int fd_ = -2;  // nothing to open
#else
  int fd_ = -1;
#endif
};

inline bool sync_folder(const std::string& folder) {
  return FolderSync(folder).sync();
}

inline bool remove_file(const char* name) {
#ifdef _WIN32
  return DeleteFileA(name) != 0;
#else
  return ::unlink(name) == 0;
#endif
}

// A new folder, 0777 less the umask where modes apply.
inline bool make_folder_entry(const std::string& name) {
#ifdef _WIN32
  return ::_mkdir(name.c_str()) == 0;
#else
  return ::mkdir(name.c_str(), 0777) == 0;
#endif
}

// Removes a folder only when it is empty.
inline bool remove_empty_folder_entry(const std::string& name) {
#ifdef _WIN32
  return ::_rmdir(name.c_str()) == 0;
#else
  return ::rmdir(name.c_str()) == 0;
#endif
}

inline int process_id() {
#ifdef _WIN32
  return static_cast<int>(GetCurrentProcessId());
#else
  return static_cast<int>(::getpid());
#endif
}

// On Windows a file that another program holds open (a virus scanner)
// cannot be renamed for a moment, so the rename is tried for about a second.
inline bool replace_by_rename(const std::string& from, const std::string& to) {
#ifdef _WIN32
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
    Sleep(50);
  }
  return false;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// Whether `fd` is still the file of that name: false once another run has
// removed it (no link left) or put another file there.
inline bool still_named(int fd, const std::string& name) {
  struct stat opened, named;
  if (::fstat(fd, &opened) != 0 || entry_status(name, named) != 0) return false;
#ifdef _WIN32
  return true;  // an open file cannot be removed or replaced there
#else
  return opened.st_nlink > 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
#endif
}

}  // namespace platform
