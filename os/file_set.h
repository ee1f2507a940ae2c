// A set of files in one folder (quobrin's five dumps) replaced as one:
// whatever ends the run, even SIGKILL or a power cut, the folder ends up
// holding every earlier file or every new one, never some of each, and an
// earlier file that is to be kept ends up in its place or in earlier-N.
//
// Once every new file is complete as a temporary, and the earlier-N folder
// and the copies to be kept in it are made and synced, the replacement
// record (`textfiles.replacing`, synced) lists for each name the temporary,
// the name the earlier file is moved to first, where it is kept, and which
// file each of them is (device, inode, size, modification time). Then each
// earlier file is moved away and its new one renamed into place; then the
// moved-away files are removed, and the record last. A later run that finds
// a record takes the same steps from where they stopped, under the folder's
// exclusive lock, once every file the record names that is present is the
// one it describes, in a state the steps leave. The record is evidence,
// never a command: one that does not match the folder changes nothing and
// is set aside, and no step removes a file it can not prove a temporary of
// our own or a copy of what stays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/open_folder.h"

namespace platform {

struct SetFile {
  std::string target;  // the name in the folder
  std::string temp;    // the new file, complete, under its temporary name
  Entry made;          // the temporary as its maker holds it open
};

enum class SetResult {
  placed,
  failed,       // a file could not be put in place; every earlier one is back
  cannot_sync,  // the folder can not be opened for its sync; nothing was replaced
  cannot_make,  // the record or earlier-N could not be made; nothing was replaced
  not_durable,  // in place, but the folder's sync failed
};

struct SetOutcome {
  SetResult result = SetResult::placed;
  std::size_t failed = 0;  // with `failed`: the file that could not be put in place
  // The earlier-N folder that holds earlier files kept ("DIR/earlier-1"), or
  // empty; with `cannot_make`, what could not be made ("DIR/earlier-1").
  std::string kept_in;
};

// Replaces the files, all in `folder`, as one set. `set_of` names what the
// set is of (a track file), for the message of a later run that finishes
// it. With `keep_earlier`, the earlier files are moved into a new earlier-N
// in the folder instead of being removed (the bytes of a symbolic link's
// target, or of a file with other names, are copied there, the entry itself
// replaced). Signals wait until the call returns.
SetOutcome replace_set(const OpenFolder& folder, const std::vector<SetFile>& files,
                       const std::string& set_of, bool keep_earlier);

struct Interrupted {
  // stuck: neither finished nor undone (the folder can not be written); the
  // record stays for a later run. set_aside: the record does not match the
  // folder and was renamed `set_aside_as`, no file changed; unreadable: it
  // does not match and could not even be set aside.
  enum { none, finished, undone, stuck, set_aside, unreadable } state = none;
  std::string set_of;
  std::string kept_in;  // an earlier-N that received files ("DIR/earlier-1"), or empty
  std::string set_aside_as;
};

// Finishes (or, where a rename can not be done, undoes) the replacement an
// interrupted run left in `folder`, once the record matches the folder as a
// whole. The caller holds the folder's exclusive lock. A record that names
// a file outside `set` (under any case), a name not of our making, or a
// file that is not the one it describes is set aside.
Interrupted finish_interrupted(const OpenFolder& folder, const std::vector<std::string>& set);

// Whether the folder holds a replacement record; `set_of` receives what it
// is of, when it can be read.
bool has_record(const OpenFolder& folder, std::string* set_of = nullptr);

// The record of a replacement in a folder of text files.
inline constexpr const char* kRecordName = "textfiles.replacing";

// The record's and the lock file's names, and the names records are set
// aside under (textfiles.replacing-N), under any case: the files that
// quobrin and dravolt keep beside the text files, which no output may take.
bool is_kept_beside(std::string_view name);

// Removes the temporaries of our naming (NAME.tmpPID-N, NAME one of
// `targets` or the record) that runs which have ended left behind: only
// plain files whose lock can be taken, since a live run holds its own.
void remove_stale_temporaries(const OpenFolder& folder, const std::vector<std::string>& targets);

// The name of a temporary file for `target`: target.tmpPID-N.
std::string temporary_name(const std::string& target, int attempt);

// The first NAME-N (N from 1) that no entry of the listing `names` takes
// under any case.
std::string free_numbered_name(const std::vector<std::string>& names, const std::string& name);

}  // namespace platform
