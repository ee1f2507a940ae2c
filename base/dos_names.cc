/*
 * Matches names as DOS would, folding ASCII letters only. find_dos_name tries the exact name first
 * and scans the folder only when that fails, comparing entries through same_ignoring_case, which
 * is_dos_device also uses for its reserved stems. The file itself is not opened here; the caller
 * gets back a name or a message.
 */
#include "base/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/formatted.h"
#include "base/shown_text.h"
#include "os/platform_io.h"

namespace platform {
namespace {

char fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// `rest` is what follows the first three letters, so the 10 of COM10 fails: two bytes pass only as
// a UTF-8 superscript.
bool is_digit_or_superscript(std::string_view rest) {
  if (rest.size() == 1) {
    const char c = rest[0];
    return (c >= '0' && c <= '9') || c == '\xB9' || c == '\xB2' || c == '\xB3';
  }
  return rest == "\xC2\xB9" || rest == "\xC2\xB2" || rest == "\xC2\xB3";
}

}  // namespace

bool is_dos_device(std::string_view name) {
  // The stem ends at the first dot, so con.tar.gz is tested as con.
  const std::string_view stem = name.substr(0, name.find('.'));
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"}) {
    if (same_ignoring_case(stem, device)) return true;
  }
  if (stem.size() < 4 || !is_digit_or_superscript(stem.substr(3))) return false;
  return same_ignoring_case(stem.substr(0, 3), "COM") ||
         same_ignoring_case(stem.substr(0, 3), "LPT");
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

std::string_view last_component(std::string_view name) {
  const std::size_t sep = name.find_last_of(kPathSeparators);
  return sep == std::string_view::npos ? name : name.substr(sep + 1);
}

DosName find_dos_name(const std::string& name) {
  struct stat st;
  if (name.empty() || entry_status(name, st) == 0) return {name, {}};

  const std::size_t sep = name.find_last_of(kPathSeparators);
  // The prefix keeps its separator: x/a.trk splits into x/ and a.trk, and putting the prefix
  // before an entry's name gives a path from the same starting folder.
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
  // readdir promises no order; sorting fixes which two names the message shows, and in what order.
  std::sort(matches.begin(), matches.end());
  return {{},
          formatted("%s matches both %s and %s; rename one of them.\n", shown(name).c_str(),
                    shown(matches[0]).c_str(), shown(matches[1]).c_str())};
}

}  // namespace platform
