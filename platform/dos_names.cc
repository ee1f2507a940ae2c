#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/platform_io.h"

namespace platform {
namespace {

// Bytes outside A to Z pass unchanged, whatever the locale, so accented letters must match
// exactly.
char fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

DosName find_dos_name(const std::string& name) {
  struct stat st;
  if (name.empty() || entry_status(name, st) == 0) return {name, {}};

  const std::size_t sep = name.find_last_of(kPathSeparators);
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
  if (matches.empty()) return {name, {}};
  if (matches.size() == 1) return {matches[0], {}};
  std::sort(matches.begin(), matches.end());
  return {{},
          name + " matches both " + matches[0] + " and " + matches[1] + "; rename one of them.\n"};
}

}  // namespace platform
