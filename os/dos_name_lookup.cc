/*
 * Looks for a file by its exact name first, and lists its folder only when that fails, so an exact
 * match never leads to a collision. The entries that match under other cases go to
 * chosen_dos_name, which settles on one name or a message.
 */
#include "os/dos_name_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "base/dos_names.h"
#include "base/formatted.h"
#include "base/shown_text.h"
#include "os/platform_io.h"

namespace platform {

DosName find_dos_name(const std::string& name) {
  struct stat st;
  if (name.empty() || entry_status(name, st) == 0) return {name, {}};

  const std::size_t sep = name.find_last_of(kPathSeparators);
  // The prefix keeps its separator, so "tracks/a.trk" gives "tracks/" and "a.trk", and a match is
  // put back together by joining the two.
  const std::string prefix = sep == std::string::npos ? std::string() : name.substr(0, sep + 1);
  const std::string last = name.substr(prefix.size());
  if (last.empty()) return {name, {}};

  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(prefix.empty() ? "." : prefix.c_str()),
                                          ::closedir);
  if (!dir) return {name, {}};
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (same_ignoring_case(entry->d_name, last)) matches.push_back(prefix + entry->d_name);
  }
  return chosen_dos_name(name, std::move(matches));
}

DosName chosen_dos_name(const std::string& name, std::vector<std::string> matches) {
  if (matches.empty()) return {name, {}};
  if (matches.size() == 1) return {matches[0], {}};
  // readdir gives entries in no set order; sorting makes the message name the same two each time.
  std::sort(matches.begin(), matches.end());
  return {{},
          formatted("%s matches both %s and %s; rename one of them.\n", shown(name).c_str(),
                    shown(matches[0]).c_str(), shown(matches[1]).c_str())};
}

}  // namespace platform
