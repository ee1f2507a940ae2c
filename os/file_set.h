// A set of files in one folder (quobrin's five dumps) replaced as one:
// whatever ends the run, even SIGKILL or a power cut, the folder ends up
// holding every earlier file or every new one, never some of each, and an
// earlier file that is to be kept ends up in its place or in earlier-N.
//
// Once every new file is complete as a temporary, the replacement record
// (`textfiles.replacing`, synced) lists for each name the temporary, the
// name the earlier file is moved to first, and the earlier file's inode,
// size and modification time. Then each earlier file is moved away and its
// new one renamed into place; then the moved-away files are removed, and
// the record last. A later run that finds a record takes the same steps
// from where they stopped, under the folder's exclusive lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/platform_io.h"

namespace platform {

struct SetFile {
  std::string target;  // the name in the folder
  std::string temp;    // the new file, complete, under its temporary name
};

enum class SetResult {
  placed,
  failed,         // a file could not be put in place; every earlier one is back
  cannot_sync,    // the folder can not be opened for its sync; nothing was replaced
  not_durable,    // in place, but the folder's sync failed
};

struct SetOutcome {
  SetResult result = SetResult::placed;
  std::size_t failed = 0;  // with `failed`: the file that could not be put in place
  // The earlier-N folder that holds earlier files kept ("DIR/earlier-1"), or
  // empty.
  std::string kept_in;
};

// Replaces the files, all in the folder `prefix` ("" or "DIR/"), as one set.
// `set_of` names what the set is of (a track file), for the message of a
// later run that finishes it. With `keep_earlier`, the earlier files are
// moved into a new earlier-N in the folder instead of being removed (a
// symbolic link's target's bytes are copied there, the link itself
// replaced). Signals wait until the call returns.
SetOutcome replace_set(const std::string& prefix, const std::vector<SetFile>& files,
                       const std::string& set_of, bool keep_earlier);

struct Interrupted {
  // stuck: neither finished nor undone (the folder can not be written); the
  // record stays for a later run.
  enum { none, finished, undone, stuck, unreadable } state = none;
  std::string set_of;
  std::string kept_in;  // an earlier-N that received files ("DIR/earlier-1"), or empty
};

// Finishes (or, where a rename can not be done, undoes) the replacement an
// interrupted run left in the folder `prefix`. The caller holds the
// folder's exclusive lock. A record that names a file outside `set` (under
// any case), or any name not of our making, is `unreadable`.
Interrupted finish_interrupted(const std::string& prefix, const std::vector<std::string>& set);

// Whether the folder holds a replacement record.
bool has_record(const std::string& prefix);

// The record of a replacement in a folder of text files.
inline constexpr const char* kRecordName = "textfiles.replacing";

// The record's and the lock file's names, under any case: the files that
// quobrin and dravolt keep beside the text files, which no output may take.
bool is_kept_beside(std::string_view name);

// Removes the temporaries of our naming (NAME.tmpPID-N, NAME one of
// `targets` or the record) that runs which have ended left behind: only
// those whose lock can be taken, since a live run holds its own.
void remove_stale_temporaries(const std::string& prefix, const std::vector<std::string>& targets);

// The name of a temporary file for `target`: target.tmpPID-N.
std::string temporary_name(const std::string& target, int attempt);

// The first earlier-N free under any case in the folder `prefix`.
std::string free_earlier_name(const std::string& prefix);

}  // namespace platform
