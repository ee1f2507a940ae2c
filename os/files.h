// Whole-file reads and safe writes. Every program reads its inputs whole and
// writes each output to a temporary file, whole or a piece at a time, so
// these few calls are all the file system they need; every write, sync and
// close is checked here.
//
// Every name is found as DOS would find it (see dos_names.h). An output is
// on stable storage before its call reports success: the file is synced
// before it is renamed into place, and the folder after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/bytes.h"
#include "base/file_read.h"
#include "os/dos_name_lookup.h"
#include "os/file_set.h"
#include "os/open_folder.h"
#include "os/run_guard.h"

namespace platform {

// All of `bytes` written to `fd`, at `offset` when `positioned` (else where
// the file stands), however many calls it takes; false on a failed write.
bool write_all(int fd, std::string_view bytes, long long offset = 0, bool positioned = false);

// The file's bytes, at most `limit` of them; nothing when it cannot be
// opened for reading or is a folder. A FIFO is opened without waiting, so
// one with no writer reads as empty at once. A read error part way ends the
// bytes there, as the end of the file would. The limit keeps a device or
// pipe that never ends (/dev/zero as a track file) from filling memory.
// `regular_size`, when given, receives the file's length as the file system
// gives it, or nothing when it is not a regular file (a pipe, a device).
// The bytes go into `reuse`'s room when it has enough: a program that
// reads several files in turn touches no fresh memory for each. With `in`,
// the folder of `name` held open, the file is found and opened from there.
// With `regular_only`, anything but a regular file (a FIFO a writer holds
// open, a device) is not read: a file the run only compares never waits.
FileRead read_file(const std::string& name, std::size_t limit = SIZE_MAX,
                   Beyond beyond = Beyond::unread, std::optional<int64_t>* regular_size = nullptr,
                   Bytes reuse = {}, const OpenFolder* in = nullptr, bool regular_only = false);

// The name under which `name`, a file of `folder`, is found, as
// find_dos_name finds it, from the folder held open.
DosName find_dos_name_in(const OpenFolder& folder, const std::string& name);

// Whether `name` is a folder (or a link to one), as typed.
bool is_folder(const std::string& name);

// Whether anything stands under `name` as DOS finds names: a file, a link
// (wherever it points), a folder, or two entries that both match.
bool entry_exists(const std::string& name);

// The name under which a file can be opened for reading.
Outcome<std::string> find_readable(const std::string& name);

// Replaces a file only once its new content is complete: the bytes go to a
// temporary file in the same folder, which is renamed over the target. A
// failure or a signal at any point removes the temporary file and leaves
// the target as it was. A target that exists under another case only is
// replaced under that name; a new one gets 0666 less the umask, a replaced
// regular file's permission bits are kept (never set-user-ID, set-group-ID
// or sticky), and a symbolic link in the target's place is replaced, its
// target left alone. Owner, hard links and ACLs are not kept. The temporary
// is locked while its run lives (see remove_stale_temporaries). Every name
// is found from `folder`, the target's folder held open, which must outlive
// the file.
class ReplacementFile {
 public:
  // Nothing when the target's place holds what is no file or link (a
  // folder, a FIFO, a device: refused by its entry, never opened), a file
  // that can not be opened for writing, or no temporary file can be made
  // beside it.
  static Outcome<ReplacementFile> begin(const std::string& target, const OpenFolder& folder);

  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ~ReplacementFile();

  // Writes the temporary file and starts its write-back: complete, not yet
  // synced or in place (put_in_place does both).
  bool write(std::string_view bytes) { return append(bytes) && finish(); }
  // The same a piece at a time: `append` each piece, then `finish`. After a
  // failed call the temporary file is gone and every later call fails.
  bool append(std::string_view piece);
  bool finish();

  const std::string& target() const { return target_; }

 private:
  friend SetOutcome put_in_place(std::span<ReplacementFile> files, const std::string& set_of,
                                 bool keep_earlier);
  friend SetOutcome put_in_place_new(ReplacementFile& file);
  ReplacementFile(const OpenFolder& folder, std::string target, std::string temp, int fd,
                  int lock_fd, ListedTemporary listed)
      : folder_(&folder),
        target_(std::move(target)),
        temp_(std::move(temp)),
        fd_(fd),
        lock_fd_(lock_fd),
        listed_(std::move(listed)) {}
  void discard();
  // Syncs and closes the complete temporary file.
  bool make_durable();
  void placed();
  // The one checked rename of a durable temporary that is still the file
  // written: over what stands under the target's name (`over`), or only
  // where nothing does; then the folder is synced.
  SetOutcome rename_into_place(bool over);

  const OpenFolder* folder_;
  std::string target_;
  std::string temp_;  // its name in the folder; empty once renamed or removed
  Entry made_;        // the temporary, once synced and closed
  int fd_ = -1;
  bool complete_ = false;  // written whole, still open until it is synced
  int lock_fd_ = -1;       // holds the temporary's lock once fd_ is closed
  ListedTemporary listed_;
};

// Syncs written files, all in one folder, then puts them into place: one
// file is renamed over its target; several are replaced as one set (see
// file_set.h), named after `set_of`, their earlier files kept in earlier-N
// with `keep_earlier`. Every file is synced, and the folder opened for its
// sync, before anything is renamed. On any result but `placed` and
// `not_durable` every target is as it was and the temporaries are removed.
SetOutcome put_in_place(std::span<ReplacementFile> files, const std::string& set_of = {},
                        bool keep_earlier = false);

// The same for one file that may take its target's name only where no
// entry stands: one that appeared there since the run began is left as it
// is, and the result is `failed`.
SetOutcome put_in_place_new(ReplacementFile& file);

// The folder part of a path: "" or "DIR/".
std::string folder_prefix(const std::string& path);

// A folder to write into, found under any case as a file is: made when
// missing (one level only, 0777 less the umask), synced into its parent.
enum class FolderResult { existed, made, not_a_folder, cannot_make };
struct Folder {
  FolderResult result;
  std::string name;  // the name to write into
};
Folder make_folder(const std::string& name);

// Removes a folder that make_folder made, once nothing is left in it.
void remove_made_folder(const std::string& name);

// `created`: written, to a file the call had to create. `link`,
// `hard_linked` and `same_file`: refused, nothing written.
enum class UpdateResult { ok, created, cannot_open, cannot_write, link, hard_linked, same_file };

// Writes `bytes` over the start of a regular file opened for update, never
// truncated, and synced; a missing one is made whole under its exact name
// through a temporary and a rename that never replaces, so that it is
// never left empty. The write and any restore run with signals held. On a
// failed write (a full disk, a file size limit) a file the call made is
// removed again, and an existing one gets its old first bytes and length
// back as far as that is possible. A name that matches two files is
// refused (`refusal`).
//
// Only the file of that name is written, never another through it: the
// file is opened without following a link, and refused when it is a
// symbolic link (on Windows any reparse point), when it has more than one
// name (hard links), or when it is the same file as one of `inputs` (found
// as DOS finds names, links followed), which `same_as` then gives.
struct Update {
  UpdateResult result;
  std::string refusal;
  std::size_t same_as = 0;
};
Update overwrite_file_start(const std::string& name, std::string_view bytes,
                            std::span<const std::string> inputs = {});

}  // namespace platform
