#include "os/files.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "base/dos_names.h"
#include "os/dos_name_lookup.h"
#include "os/folder_lock.h"
#include "os/platform_io.h"

namespace platform {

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

namespace {

// Opens without waiting for a FIFO's other end, then reads and writes as
// usual; `st` receives what the open file is. A folder is refused, and with
// `regular_only` anything but a file.
int open_existing(const std::string& name, int flags, struct stat& st, bool regular_only = false,
                  const OpenFolder* in = nullptr) {
  int fd = in ? in->open_following(std::string(last_component(name)), flags | kOpenFlags)
              : ::open(name.c_str(), flags | kOpenFlags | kNonBlocking);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (regular_only && !S_ISREG(st.st_mode))) {
    close_file(fd);
    errno = EISDIR;
    return -1;
  }
  clear_non_blocking(fd);
  return fd;
}

std::string folder_of(const std::string& name) {
  const std::size_t sep = name.find_last_of(kPathSeparators);
  return sep == std::string::npos ? std::string(".") : name.substr(0, sep + 1);
}

}  // namespace

DosName find_dos_name_in(const OpenFolder& folder, const std::string& name) {
  const std::string last(last_component(name));
  if (last.empty() || folder.entry(last).exists()) return {name, {}};
  std::vector<std::string> matches;
  for (const std::string& entry : folder.names()) {
    if (same_ignoring_case(entry, last)) matches.push_back(folder.prefix() + entry);
  }
  return chosen_dos_name(name, std::move(matches));
}

FileRead read_file(const std::string& name, std::size_t limit, Beyond beyond,
                   std::optional<int64_t>* regular_size, Bytes reuse, const OpenFolder* in,
                   bool regular_only) {
  const DosName found = in ? find_dos_name_in(*in, name) : find_dos_name(name);
  if (!found.collision.empty()) return refused<Bytes>(found.collision);
  struct stat st;
  int fd = open_existing(found.found, O_RDONLY, st, regular_only, in);
  if (fd < 0) return std::nullopt;
  // One byte past the limit tells a file that is larger.
  const std::size_t most = beyond == Beyond::refused && limit < SIZE_MAX ? limit + 1 : limit;
  Bytes bytes = std::move(reuse);
  bytes.clear();
  std::size_t chunk = 1 << 16;
  const bool regular = S_ISREG(st.st_mode);
  if (regular_size != nullptr && regular) *regular_size = static_cast<int64_t>(st.st_size);
  if (regular && st.st_size > 0) {
    chunk = static_cast<std::size_t>(st.st_size) + 1;  // +1 meets the end in the same call
  }
  if (chunk > most) chunk = most;
  try {
    bytes.reserve(chunk);
    while (bytes.size() < most) {
      // The file's size was known: only a file that grew meanwhile needs more room.
      std::size_t want = bytes.spare() > 0 ? bytes.spare() : chunk;
      if (want > most - bytes.size()) want = most - bytes.size();
      long long n = read_some(fd, bytes.room(want), want);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes.commit(static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    close_file(fd);
    return refused<Bytes>("Not enough memory.\n");
  }
  close_file(fd);
  if (bytes.size() > limit) return refused<Bytes>(too_large(name, limit));
  return bytes;
}

bool is_folder(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool entry_exists(const std::string& name) {
  const DosName found = find_dos_name(name);
  struct stat st;
  return !found.collision.empty() || entry_status(found.found, st) == 0;
}

Outcome<std::string> find_readable(const std::string& name) {
  const DosName found = find_dos_name(name);
  if (!found.collision.empty()) return refused<std::string>(found.collision);
  struct stat st;
  int fd = open_existing(found.found, O_RDONLY, st);
  if (fd < 0) return std::nullopt;
  close_file(fd);
  return found.found;
}

Outcome<ReplacementFile> ReplacementFile::begin(const std::string& target_as_typed,
                                                const OpenFolder& folder) {
  const DosName found = find_dos_name(target_as_typed);
  if (!found.collision.empty()) return refused<ReplacementFile>(found.collision);
  const std::string& target = found.found;
  const std::string name(last_component(target));
  const Entry earlier = folder.entry(name);
  // What is no file or link (a folder, a FIFO, a device) keeps its place
  // and is never opened; a file we may not write keeps its name.
  if (earlier.exists() && earlier.kind != EntryKind::link) {
    if (earlier.kind != EntryKind::file) return std::nullopt;
    int probe = folder.open(name, O_WRONLY | kOpenFlags);
    if (probe < 0) return std::nullopt;
    close_file(probe);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = temporary_name(name, attempt);
    ListedTemporary listed;
    int fd = -1;
    {
      // Created and listed with no signal in between: none is left behind,
      // and a file of that name that is not ours is never removed.
      SignalsHeld held;
      fd = folder.open(temp, O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666);
      if (fd >= 0 && !listed.list(folder.prefix() + temp, folder.descriptor())) {
        close_file(fd);
        (void)folder.remove(temp);
        return std::nullopt;
      }
    }
    if (fd < 0) {
      if (errno != EEXIST) break;
      continue;
    }
    clear_non_blocking(fd);
    int lock_fd = -1;
#ifndef _WIN32
    // Locked before anything is written; a later run that took the lock
    // first (to remove what it took for an ended run's temporary) has
    // removed the name, and the next one is tried.
    const auto still_ours = [&] {
      const Entry opened = entry_of(fd);
      const Entry named = folder.entry(temp);
      return opened.names > 0 && named.device == opened.device && named.index == opened.index;
    };
    if (!try_lock(fd, LockKind::exclusive) || !still_ours() || (lock_fd = ::dup(fd)) < 0) {
      close_file(fd);
      listed.unlist();
      continue;
    }
#endif
    if (earlier.kind == EntryKind::file) copy_permissions(fd, earlier.mode);
    return ReplacementFile(folder, target, std::move(temp), fd, lock_fd, std::move(listed));
  }
  return std::nullopt;
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : folder_(other.folder_),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      made_(other.made_),
      fd_(other.fd_),
      complete_(other.complete_),
      lock_fd_(other.lock_fd_),
      listed_(std::move(other.listed_)) {
  other.fd_ = -1;
  other.lock_fd_ = -1;
  other.temp_.clear();
}

ReplacementFile::~ReplacementFile() {
  discard();
}

void ReplacementFile::discard() {
  if (fd_ >= 0) close_file(fd_);
  fd_ = -1;
  if (!temp_.empty()) (void)folder_->remove(temp_);
  placed();
}

void ReplacementFile::placed() {
  temp_.clear();
  listed_.unlist();
  if (lock_fd_ >= 0) close_file(lock_fd_);
  lock_fd_ = -1;
}

SetOutcome ReplacementFile::rename_into_place(bool over) {
  SignalsHeld held;
  const OpenFolder& folder = *folder_;
  const Entry temp = folder.entry(temp_);
  if (!folder.readable()) return {SetResult::cannot_sync, 0, {}};
  const std::string name(last_component(target_));
  if (!temp.plain() || !temp.same_file(made_) ||
      !(over ? folder.rename(temp_, name) : folder.rename_new(temp_, name))) {
    return {SetResult::failed, 0, {}};
  }
  placed();
  SetOutcome out;
  if (!folder.sync()) out.result = SetResult::not_durable;
  return out;
}

bool ReplacementFile::append(std::string_view piece) {
  if (fd_ < 0) return false;
  if (write_all(fd_, piece, 0, false)) return true;
  discard();
  return false;
}

bool ReplacementFile::finish() {
  if (fd_ < 0 || complete_) return false;
  start_write_back(fd_);
  complete_ = true;
  reached(target_.c_str());
  return true;
}

bool ReplacementFile::make_durable() {
  const bool synced = complete_ && sync_file(fd_, target_);
#ifndef _WIN32
  made_ = entry_of(fd_);
#endif
  const bool closed = close_file(fd_) == 0;
  fd_ = -1;
#ifdef _WIN32
  made_ = folder_->entry(temp_);  // the time of the last write is set as the file closes
#endif
  return synced && closed;
}

std::string folder_prefix(const std::string& path) {
  const std::size_t sep = path.find_last_of(kPathSeparators);
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

SetOutcome put_in_place(std::span<ReplacementFile> files, const std::string& set_of,
                        bool keep_earlier) {
  SetOutcome out;
  // Every file on stable storage before any is renamed: their write-back
  // began as each was written, so the syncs wait for them together.
  for (std::size_t k = 0; k < files.size() && out.result == SetResult::placed; ++k) {
    if (files[k].temp_.empty() || !files[k].make_durable()) out = {SetResult::failed, k, {}};
  }
  if (out.result == SetResult::placed && !files.empty()) {
    const OpenFolder& folder = *files[0].folder_;
    if (files.size() == 1 && !keep_earlier) {
      // One rename replaces one file whole.
      out = files[0].rename_into_place(true);
    } else {
      std::vector<SetFile> set;
      for (const ReplacementFile& f : files) {
        set.push_back({std::string(last_component(f.target_)), f.temp_, f.made_});
      }
      out = replace_set(folder, set, set_of, keep_earlier);
    }
  }
  const bool in_place = out.result == SetResult::placed || out.result == SetResult::not_durable;
  for (ReplacementFile& f : files) {
    if (in_place) {
      f.placed();
    } else {
      f.discard();
    }
  }
  return out;
}

SetOutcome put_in_place_new(ReplacementFile& file) {
  SetOutcome out;
  if (file.temp_.empty() || !file.make_durable()) {
    out = {SetResult::failed, 0, {}};
  } else {
    out = file.rename_into_place(false);
  }
  if (out.result != SetResult::placed && out.result != SetResult::not_durable) file.discard();
  return out;
}

Folder make_folder(const std::string& name_as_typed) {
  const DosName found = find_dos_name(name_as_typed);
  const std::string& name = found.collision.empty() ? found.found : name_as_typed;
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) {
    return {S_ISDIR(st.st_mode) ? FolderResult::existed : FolderResult::not_a_folder, name};
  }
  if (!make_folder_entry(name)) return {FolderResult::cannot_make, name};
  // Without its parent synced, a power cut could lose the new folder and
  // the files put in place inside it.
  (void)sync_folder(folder_of(name));
  return {FolderResult::made, name};
}

void remove_made_folder(const std::string& name) {
  (void)remove_empty_folder_entry(name);
  (void)sync_folder(folder_of(name));
}

namespace {

// An existing file opened for update where it stands, when it is a regular
// file of its own: not a link, with no other name, none of `inputs`.
// Without a file of that name, -1 with errno ENOENT.
int open_own_file(const std::string& name, std::span<const std::string> inputs, struct stat& st,
                  Update& refused) {
  // A FIFO or a device is refused by its entry, never opened: a reader
  // waiting on a FIFO would take the open for a writer that sent nothing.
  if (entry_status(name, st) == 0 && !S_ISREG(st.st_mode) && !is_link(st)) {
    refused.result = UpdateResult::cannot_open;
    errno = EACCES;
    return -1;
  }
  const int fd = open_for_update_here(name);
  if (fd < 0) {
    if (errno == ELOOP) refused.result = UpdateResult::link;
    return -1;
  }
  FileIdentity id;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !identify(fd, id)) {
    refused.result = UpdateResult::cannot_open;
  } else if (id.names > 1) {
    refused.result = UpdateResult::hard_linked;
  } else {
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      FileIdentity input;
      if (identify(find_dos_name(inputs[k]).found, input) && input.same_file(id)) {
        refused.result = UpdateResult::same_file;
        refused.same_as = k;
        break;
      }
    }
  }
  if (refused.result != UpdateResult::ok) {
    close_file(fd);
    errno = EACCES;
    return -1;
  }
  clear_non_blocking(fd);
  return fd;
}

// A missing file made whole: its bytes go to a temporary, synced, which is
// put in place by a rename that never replaces (a file made there meanwhile
// stays as it is), so that no interruption leaves it empty or short.
Update create_whole(const std::string& name, std::string_view bytes) {
  const OpenFolder folder(folder_prefix(name));
  const std::string leaf(last_component(name));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = temporary_name(leaf, attempt);
    const int fd = folder.open(temp, O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    ListedTemporary listed;
    const bool ok = listed.list(folder.prefix() + temp, folder.descriptor());
    reached(name.c_str());
    const bool written = ok && write_all(fd, bytes, 0, true) && sync_file(fd, name);
    const bool closed = close_file(fd) == 0;
    if (written && closed && folder.rename_new(temp, leaf)) {
      listed.unlist();
      // A file made is only there after a power cut once its folder is synced.
      if (folder.sync()) return {UpdateResult::created, {}};
      (void)folder.remove(leaf);
      return {UpdateResult::cannot_write, {}};
    }
    const bool taken = errno == EEXIST;
    (void)folder.remove(temp);
    return {taken ? UpdateResult::cannot_open : UpdateResult::cannot_write, {}};
  }
  return {UpdateResult::cannot_open, {}};
}

}  // namespace

Update overwrite_file_start(const std::string& name_as_typed, std::string_view bytes,
                            std::span<const std::string> inputs) {
  const DosName found = find_dos_name(name_as_typed);
  if (!found.collision.empty()) return {UpdateResult::cannot_open, found.collision};
  const std::string& name = found.found;
  // Held from before the file is opened: the write and its restore are
  // never cut in two.
  SignalsHeld held;
  struct stat st = {};  // an existing file's: what a failed write restores
  Update refused{UpdateResult::ok, {}};
  int fd = open_own_file(name, inputs, st, refused);
  if (fd < 0 && errno == ENOENT && refused.result == UpdateResult::ok) {
    return create_whole(name, bytes);
  }
  if (fd < 0) {
    if (refused.result == UpdateResult::ok) refused.result = UpdateResult::cannot_open;
    return refused;
  }
  reached(name.c_str());

  // What the write may spoil, kept to put back should it fail.
  std::string old(bytes.size(), '\0');
  const long long old_size = read_some_at(fd, old.data(), old.size(), 0);

  bool ok = write_all(fd, bytes, 0, true) && sync_file(fd, name);
  if (!ok && old_size >= 0) {
    old.resize(static_cast<std::size_t>(old_size));
    (void)write_all(fd, old, 0, true);
    (void)truncate_file(fd, st.st_size);
    (void)sync_file(fd, name);
  }
  ok = (close_file(fd) == 0) && ok;
  return {ok ? UpdateResult::ok : UpdateResult::cannot_write, {}};
}

}  // namespace platform
