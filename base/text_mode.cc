/*
 * Cuts and strips file bytes in place, and finds a line number by counting line feeds before an
 * offset.
 */
#include "base/text_mode.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::string_view to_text_mode(std::string& bytes) {
  if (const void* end = std::memchr(bytes.data(), kEndOfText, bytes.size())) {
    bytes.resize(static_cast<std::size_t>(static_cast<const char*>(end) - bytes.data()));
  }
  if (std::memchr(bytes.data(), '\r', bytes.size()) != nullptr) {
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  }
  // The view points into `bytes` and lasts only until that string changes.
  return bytes;
}

int line_number_at(std::string_view text, std::size_t offset) {
  // An offset past the end gives the last line.
  offset = std::min(offset, text.size());
  return 1 + static_cast<int>(std::count(text.begin(),
                                         text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}  // namespace platform
