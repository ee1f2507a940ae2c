#include "base/dos_names.h"

#include "base/system.h"

namespace platform {
namespace {

char fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_digit_or_superscript(std::string_view rest) {
  if (rest.size() == 1) {
    const char c = rest[0];
    return (c >= '0' && c <= '9') || c == '\xB9' || c == '\xB2' || c == '\xB3';
  }
  return rest == "\xC2\xB9" || rest == "\xC2\xB2" || rest == "\xC2\xB3";
}

}  // namespace

bool is_dos_device(std::string_view name) {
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

}  // namespace platform
