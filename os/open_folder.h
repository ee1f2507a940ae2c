// A folder held open for a run: every name the run opens, renames, removes
// or makes in it is found from this one open folder, never again from its
// path, and never through a link in the name's place. A folder swapped for
// a link part way, or a name in it swapped for one, can so lead nowhere
// else. On Windows, which finds names by path only, the folder is held open
// so that it can be neither renamed nor removed while the run lasts, and
// entries are opened as themselves (a link or junction is never followed).
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class EntryKind { none, file, folder, link, other };

// An entry as it stands, its links not followed: what it is and which file,
// so that a later look can tell whether it is still the same one.
struct Entry {
  EntryKind kind = EntryKind::none;
  unsigned long long device = 0;
  unsigned long long index = 0;  // inode (on Windows the file index)
  unsigned long long names = 0;  // hard links
  long long size = 0;
  long long mtime = 0;  // in nanoseconds (on Windows 100 ns units)
  unsigned mode = 0;    // permission bits, where modes apply

  bool exists() const { return kind != EntryKind::none; }
  // A regular file of its own: no link, no other name.
  bool plain() const { return kind == EntryKind::file && names == 1; }
  bool same_file(const Entry& other) const {
    return kind == other.kind && device == other.device && index == other.index &&
           size == other.size && mtime == other.mtime;
  }
};

// The entry an open file is.
Entry entry_of(int fd);

class OpenFolder {
 public:
  // The folder `prefix` ("" for the current one, or "DIR/"), as the run
  // names it.
  explicit OpenFolder(std::string prefix);
  // The folder `name` in `parent`, opened only when it is a folder itself,
  // not a link to one.
  OpenFolder(const OpenFolder& parent, const std::string& name);
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  ~OpenFolder();

  bool opened() const;
  // Whether the folder could be read, and so synced and listed: a folder
  // that may be written but not read (mode 0300) is known before any file
  // is replaced.
  bool readable() const;
  // "DIR/" as the run names the folder's files; "" for the current folder.
  const std::string& prefix() const { return prefix_; }
  // The open folder's descriptor, for a removal in a signal handler; -1
  // where names are found by path only (Windows).
  int descriptor() const;

  Entry entry(const std::string& name) const;
  // Opens `name` (open() flags and mode), never through a link in its place
  // (ELOOP), and without waiting on a FIFO; close-on-exec.
  int open(const std::string& name, int flags, unsigned mode = 0666) const;
  // Opens an existing `name` to read it, a link in its place followed (a
  // dump may be a link), without waiting on a FIFO; close-on-exec.
  int open_following(const std::string& name, int flags) const;
  // Renames `from` here to `to` in `into` (this folder when null), over
  // what stands there.
  bool rename(const std::string& from, const std::string& to,
              const OpenFolder* into = nullptr) const;
  // Renames `from` to `to` only when no entry has that name.
  bool rename_new(const std::string& from, const std::string& to) const;
  bool remove(const std::string& name) const;
  bool make_folder(const std::string& name) const;
  bool remove_empty_folder(const std::string& name) const;
  // The folder's entries on stable storage (a file system that can not sync
  // a folder has nothing to do).
  bool sync() const;
  // Whether the run may make and remove files here.
  bool writable() const;
  // The names in the folder, from one listing.
  std::vector<std::string> names() const;

 private:
  std::string path(const std::string& name) const;

  std::string prefix_;
  int fd_ = -1;
  bool readable_ = true;
#ifdef _WIN32
  void* handle_ = nullptr;  // held without delete sharing: the folder stays where it is
#endif
};

}  // namespace platform
