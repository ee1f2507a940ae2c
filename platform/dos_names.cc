#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "platform/platform_io.h"

namespace platform {
namespace {

char fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_ignoring_case(const char* a, const std::string& b) {
  std::size_t n = std::strlen(a);
  if (n != b.size()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string resolve_dos_name(const std::string& name) {
  struct stat st;
  if (name.empty() || ::stat(name.c_str(), &st) == 0) return name;

  const std::size_t sep = name.find_last_of(kPathSeparators);
  const std::string prefix = sep == std::string::npos ? std::string() : name.substr(0, sep + 1);
  const std::string last = name.substr(prefix.size());
  if (last.empty()) return name;

  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(prefix.empty() ? "." : prefix.c_str()),
                                          ::closedir);
  if (!dir) return name;
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (same_ignoring_case(entry->d_name, last)) {
      found = entry->d_name;
      ++matches;
    }
  }
  return matches == 1 ? prefix + found : name;
}

}  // namespace platform
