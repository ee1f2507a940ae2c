/*
 * Keeps one folder open for the run and carries out file operations on names inside it, written
 * twice: for Windows and for POSIX. On POSIX the operations start from the held descriptor, so
 * they still reach the same folder when its path is renamed meanwhile. Windows builds paths from
 * the prefix instead, and relies on the held handle, which does not share deletion, to keep the
 * folder from being renamed or removed. Entries are examined and opened as themselves, links not
 * followed, except through open_following. Failures come back as false, -1 or an empty result, and
 * open also sets errno on both platforms, which FolderLock branches on.
 */
#include "os/open_folder.h"

#include "os/platform_io.h"

#ifndef _WIN32
#include <dirent.h>
#include <sys/syscall.h>
#endif

namespace platform {

#ifdef _WIN32

namespace {

Entry entry_of_handle(HANDLE h) {
  Entry e;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) {
    e.kind = EntryKind::other;
    return e;
  }
  // The link test must come first: a junction or a link to a folder carries the directory
  // attribute too, and would otherwise pass as a real folder.
  e.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::link
           : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)   ? EntryKind::folder
                                                                  : EntryKind::file;
  e.device = info.dwVolumeSerialNumber;
  // The two 32-bit halves make one number: high 1 and low 5 give 4294967301. Together with the
  // volume's serial number it tells whether two names are the same file.
  e.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  e.names = info.nNumberOfLinks;
  e.size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                  info.nFileSizeLow);
  // Counted in units of 100 nanoseconds here but in nanoseconds on POSIX, so a time can be
  // compared with others from the same platform, not read as a duration.
  e.mtime = static_cast<long long>(
      (static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime);
  e.mode = 0666;
  return e;
}

// An entry opened as itself, a link or junction not followed.
HANDLE open_entry(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder can not be opened at all, and entry() could not
  // tell what it is.
  return CreateFileA(path.c_str(), access, share, nullptr, disposition,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Must run straight after the failed call, before another call changes the last error. What has no
// match here, a sharing violation for one, becomes EACCES.
void set_errno_from_last_error() {
  const DWORD error = GetLastError();
  errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
          : error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS  ? EEXIST
          : error == ERROR_DISK_FULL                                     ? ENOSPC
                                                                         : EACCES;
}

}  // namespace

Entry entry_of(int fd) {
  return entry_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

OpenFolder::OpenFolder(std::string prefix) : prefix_(std::move(prefix)) {
  // A link given as the prefix is followed here, unlike in the constructor below that takes a
  // parent.
  HANDLE h = CreateFileA(prefix_.empty() ? "." : prefix_.c_str(), FILE_LIST_DIRECTORY,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    handle_ = h;
    // A mark that the folder is open, not a descriptor: descriptor() gives -1 here, and the
    // destructor closes handle_.
    fd_ = 0;
  }
}

OpenFolder::OpenFolder(const OpenFolder& parent, const std::string& name)
    : prefix_(parent.prefix_ + name + "/") {
  HANDLE h = open_entry(parent.path(name), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return;
  // The open succeeds on a file or a link as well, so the kind is checked on the handle itself;
  // checking the name first would leave time for it to be swapped.
  if (entry_of_handle(h).kind != EntryKind::folder) {
    CloseHandle(h);
    return;
  }
  handle_ = h;
  fd_ = 0;
}

OpenFolder::~OpenFolder() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

std::string OpenFolder::path(const std::string& name) const {
  return prefix_ + name;
}

Entry OpenFolder::entry(const std::string& name) const {
  // Asks for attributes alone and shares everything, so that a file another process is using can
  // still be examined.
  HANDLE h = open_entry(path(name), FILE_READ_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    Entry e;
    // Something may stand there that could not be looked at, so it must not be reported like a
    // missing name.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) e.kind = EntryKind::other;
    return e;
  }
  const Entry e = entry_of_handle(h);
  CloseHandle(h);
  return e;
}

int OpenFolder::open(const std::string& name, int flags, unsigned) const {
  const int how = flags & (O_RDONLY | O_WRONLY | O_RDWR);
  const DWORD access = how == O_RDWR     ? GENERIC_READ | GENERIC_WRITE
                       : how == O_WRONLY ? GENERIC_WRITE
                                         : GENERIC_READ;
  // The tests run from the most specific flags to the least: O_CREAT with O_EXCL gives CREATE_NEW,
  // whose failure on an existing file becomes EEXIST, the sign for FolderLock to open the file
  // that stands.
  const DWORD disposition = (flags & O_CREAT) && (flags & O_EXCL)    ? CREATE_NEW
                            : (flags & O_CREAT) && (flags & O_TRUNC) ? CREATE_ALWAYS
                            : (flags & O_CREAT)                      ? OPEN_ALWAYS
                            : (flags & O_TRUNC)                      ? TRUNCATE_EXISTING
                                                                     : OPEN_EXISTING;
  HANDLE h = open_entry(path(name), access, FILE_SHARE_READ | FILE_SHARE_WRITE, disposition);
  if (h == INVALID_HANDLE_VALUE) {
    set_errno_from_last_error();
    return -1;
  }
  // open_entry opens folders and links too, so they are turned away here, a link with the ELOOP
  // that O_NOFOLLOW gives on POSIX.
  const EntryKind kind = entry_of_handle(h).kind;
  if (kind != EntryKind::file) {
    CloseHandle(h);
    errno = kind == EntryKind::link ? ELOOP : EISDIR;
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), O_BINARY);
  // Once the descriptor is made it owns the handle, and closing it closes both; the handle is
  // closed here only when that failed.
  if (fd < 0) CloseHandle(h);
  return fd;
}

int OpenFolder::open_following(const std::string& name, int flags) const {
  return ::_open(path(name).c_str(), flags);
}

bool OpenFolder::rename(const std::string& from, const std::string& to,
                        const OpenFolder* into) const {
  return replace_by_rename(path(from), (into ? into : this)->path(to));
}

bool OpenFolder::rename_new(const std::string& from, const std::string& to) const {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the new name is taken.
  return MoveFileExA(path(from).c_str(), path(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

bool OpenFolder::remove(const std::string& name) const {
  // A descriptor from open() does not share deletion, so it must be closed before its file can be
  // removed.
  return DeleteFileA(path(name).c_str()) != 0;
}

bool OpenFolder::make_folder(const std::string& name) const {
  return ::_mkdir(path(name).c_str()) == 0;
}

bool OpenFolder::remove_empty_folder(const std::string& name) const {
  return ::_rmdir(path(name).c_str()) == 0;
}

bool OpenFolder::sync() const {
  return !sync_refused(prefix_.empty() ? "." : prefix_.c_str());  // the renames write through
}

bool OpenFolder::writable() const {
  const DWORD attributes = GetFileAttributesA(prefix_.empty() ? "." : prefix_.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

std::vector<std::string> OpenFolder::names() const {
  std::vector<std::string> out;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(path("*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    out.emplace_back(found.cFileName);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return out;
}

bool OpenFolder::opened() const {
  return handle_ != nullptr;
}

bool OpenFolder::readable() const {
  return handle_ != nullptr;
}

int OpenFolder::descriptor() const {
  return -1;
}

#else

namespace {

Entry entry_from(const struct stat& st) {
  Entry e;
  e.kind = S_ISREG(st.st_mode)   ? EntryKind::file
           : S_ISDIR(st.st_mode) ? EntryKind::folder
           : S_ISLNK(st.st_mode) ? EntryKind::link
                                 : EntryKind::other;
  e.device = static_cast<unsigned long long>(st.st_dev);
  e.index = static_cast<unsigned long long>(st.st_ino);
  // Drops to 0 for a file still open whose last name was removed, which is how FolderLock notices
  // that its lock file is gone.
  e.names = static_cast<unsigned long long>(st.st_nlink);
  e.size = static_cast<long long>(st.st_size);
  e.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  // Drops the file type and keeps the permission, set-ID and sticky bits: 0100644 becomes 0644.
  e.mode = static_cast<unsigned>(st.st_mode & 07777);
  return e;
}

}  // namespace

Entry entry_of(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? entry_from(st) : Entry{};
}

OpenFolder::OpenFolder(std::string prefix) : prefix_(std::move(prefix)) {
  const char* name = prefix_.empty() ? "." : prefix_.c_str();
  fd_ = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
  // A folder that may be written but not read is still held, to say so.
  if (fd_ < 0 && errno == EACCES) {
    // Such a descriptor serves as the starting point for openat and its kin but can not be read or
    // synced, hence the separate readable_.
    fd_ = ::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    readable_ = false;
  }
#endif
}

OpenFolder::OpenFolder(const OpenFolder& parent, const std::string& name)
    : prefix_(parent.prefix_ + name + "/") {
  if (parent.fd_ >= 0) {
    // A link in the place of `name` makes this fail, so the folder stays unopened rather than
    // leading elsewhere.
    fd_ = ::openat(parent.fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
}

OpenFolder::~OpenFolder() {
  if (fd_ >= 0) ::close(fd_);
}

bool OpenFolder::opened() const {
  return fd_ >= 0;
}

bool OpenFolder::readable() const {
  return fd_ >= 0 && readable_;
}

int OpenFolder::descriptor() const {
  return fd_;
}

std::string OpenFolder::path(const std::string& name) const {
  return prefix_ + name;
}

Entry OpenFolder::entry(const std::string& name) const {
  struct stat st;
  return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? entry_from(st) : Entry{};
}

int OpenFolder::open(const std::string& name, int flags, unsigned mode) const {
  // O_NONBLOCK keeps a FIFO opened for reading from waiting for a writer. A folder or device can
  // still be opened here, unlike on Windows, so callers must check entry_of on the result.
  return ::openat(fd_, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  static_cast<mode_t>(mode));
}

// Takes no mode, so `flags` must not hold O_CREAT.
int OpenFolder::open_following(const std::string& name, int flags) const {
  return ::openat(fd_, name.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
}

bool OpenFolder::rename(const std::string& from, const std::string& to,
                        const OpenFolder* into) const {
  // Replaces an existing file in one step; it fails when the two folders are on different file
  // systems.
  return ::renameat(fd_, from.c_str(), into ? into->fd_ : fd_, to.c_str()) == 0;
}

bool OpenFolder::rename_new(const std::string& from, const std::string& to) const {
#ifdef SYS_renameat2
  constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE
  if (::syscall(SYS_renameat2, fd_, from.c_str(), fd_, to.c_str(), kNoReplace) == 0) return true;
  // These two mean that the kernel or the file system does not know the request. Another error,
  // such as EEXIST for a taken name, is the real answer and ends the call.
  if (errno != ENOSYS && errno != EINVAL) return false;
#endif
  // Where the file system can not be asked, a second name, then the first removed.
  if (::linkat(fd_, from.c_str(), fd_, to.c_str(), 0) != 0) return false;
  (void)::unlinkat(fd_, from.c_str(), 0);
  // linkat refuses a name that is taken, so the file has its new name by now; a failed unlinkat
  // merely leaves the old one beside it.
  return true;
}

bool OpenFolder::remove(const std::string& name) const {
  return ::unlinkat(fd_, name.c_str(), 0) == 0;
}

bool OpenFolder::make_folder(const std::string& name) const {
  return ::mkdirat(fd_, name.c_str(), 0777) == 0;
}

bool OpenFolder::remove_empty_folder(const std::string& name) const {
  return ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0;
}

bool OpenFolder::sync() const {
  if (sync_refused(prefix_.empty() ? "." : prefix_.c_str())) return false;
  // EINVAL comes from a file system that can not sync a folder, and counts as success.
  return fd_ >= 0 && (::fsync(fd_) == 0 || errno == EINVAL);
}

bool OpenFolder::writable() const {
  // Making or renaming an entry needs both write and search permission. AT_EACCESS tests the
  // effective user, as the real operations do, not the real one.
  return ::faccessat(fd_, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

std::vector<std::string> OpenFolder::names() const {
  std::vector<std::string> out;
  // A fresh descriptor rather than fd_: closedir closes it, and its reading position is its own,
  // so a later call lists from the start. A folder that can not be read gives an empty list, just
  // as an empty one does; readable() tells them apart.
  const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return out;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return out;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") out.push_back(name);
  }
  ::closedir(dir);
  return out;
}

#endif

}  // namespace platform
