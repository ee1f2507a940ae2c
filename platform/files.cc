#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "platform/dos_names.h"
#include "platform/platform_io.h"

namespace platform {
namespace {

bool write_all(int fd, std::string_view bytes, long long offset, bool positioned) {
  while (!bytes.empty()) {
    long long n = positioned ? write_some_at(fd, bytes.data(), bytes.size(), offset)
                             : write_some(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

int open_existing(const std::string& name, int flags) {
  int fd = ::open(name.c_str(), flags | kOpenFlags);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close_file(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<Bytes> read_file(const std::string& name, std::size_t limit,
                               std::optional<int64_t>* regular_size) {
  int fd = open_existing(resolve_dos_name(name), O_RDONLY);
  if (fd < 0) return std::nullopt;
  Bytes bytes;
  struct stat st;
  std::size_t chunk = 1 << 16;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular_size != nullptr && regular) *regular_size = static_cast<int64_t>(st.st_size);
  if (regular && st.st_size > 0) {
    chunk = static_cast<std::size_t>(st.st_size) + 1;  // +1 meets the end in the same call
  }
  if (chunk > limit) chunk = limit;
  try {
    bytes.reserve(chunk);
    while (bytes.size() < limit) {
      // The file's size was known: only a file that grew meanwhile needs more room.
      std::size_t want = bytes.spare() > 0 ? bytes.spare() : chunk;
      if (want > limit - bytes.size()) want = limit - bytes.size();
      long long n = read_some(fd, bytes.room(want), want);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes.commit(static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    close_file(fd);
    return std::nullopt;
  }
  close_file(fd);
  return bytes;
}

bool can_open_for_reading(const std::string& name) {
  int fd = open_existing(resolve_dos_name(name), O_RDONLY);
  if (fd < 0) return false;
  close_file(fd);
  return true;
}

std::optional<ReplacementFile> ReplacementFile::begin(const std::string& target) {
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    // A folder or a file we may not write keeps its name: refuse as DOS would.
    int probe = open_existing(target, O_WRONLY | kNonBlocking);
    if (probe < 0) return std::nullopt;
    close_file(probe);
  }
  const std::string stem = target + ".tmp" + std::to_string(process_id()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = stem + std::to_string(attempt);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666);
    if (fd >= 0) {
      if (exists && S_ISREG(st.st_mode)) copy_permissions(fd, static_cast<unsigned>(st.st_mode));
      return ReplacementFile(target, std::move(temp), fd);
    }
    if (errno != EEXIST) break;
  }
  return std::nullopt;
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)), fd_(other.fd_) {
  other.fd_ = -1;
  other.temp_.clear();
}

ReplacementFile::~ReplacementFile() {
  discard();
}

void ReplacementFile::discard() {
  if (fd_ >= 0) close_file(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool ReplacementFile::commit(std::string_view bytes) {
  if (fd_ < 0) return false;
  const bool written = write_all(fd_, bytes, 0, false);
  const bool closed = close_file(fd_) == 0;
  fd_ = -1;
  if (!written || !closed || !replace_by_rename(temp_, target_)) {
    discard();
    return false;
  }
  temp_.clear();
  return true;
}

UpdateResult overwrite_file_start(const std::string& name, std::string_view bytes) {
  bool created = false;
  int fd = open_existing(resolve_dos_name(name), O_RDWR);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666);
    created = fd >= 0;
  }
  if (fd < 0) return UpdateResult::cannot_open;

  // What the write may spoil, kept to put back should it fail.
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::string old(bytes.size(), '\0');
  long long old_size = known ? read_some_at(fd, old.data(), old.size(), 0) : -1;

  bool ok = write_all(fd, bytes, 0, true);
  if (!ok && !created && old_size >= 0) {
    old.resize(static_cast<std::size_t>(old_size));
    (void)write_all(fd, old, 0, true);
    (void)truncate_file(fd, st.st_size);
  }
  ok = (close_file(fd) == 0) && ok;
  if (!ok && created) ::unlink(name.c_str());
  if (!ok) return UpdateResult::cannot_write;
  return created ? UpdateResult::created : UpdateResult::ok;
}

}  // namespace platform
