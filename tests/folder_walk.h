// What a folder holds, walked without following a link, and the property
// every run in a folder must keep whatever the folder held: no byte string
// that was a file in it is lost (our own temporaries and record aside, and
// a backup that holds its placed dump's text), and no file is written into
// but a lock file of ours.
#pragma once

#include <sys/types.h>

#include <map>
#include <set>
#include <string>

namespace testing_support {

struct Walk {
  std::map<std::string, std::string> entries;  // "f:BYTES", "d", "l:TARGET", "p" (anything else)
  std::map<ino_t, std::string> by_inode;       // each regular file's bytes
};

Walk walk(const std::string& folder);

// Empty, or a program's name: a lock file as our runs write it.
bool lock_of_ours(const std::string& bytes);

// What the property finds broken between `before` and `after` in the
// folder (with `outside`, a folder beside it that no run may change, before
// and after): one line for each, or empty.
std::string broken(const Walk& before, const Walk& after, const Walk& outside_before,
                   const Walk& outside_after);

}  // namespace testing_support
