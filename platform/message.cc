/*
 * Formats twice, once to measure and once to write, so no message is cut to a fixed size.
 */
#include "platform/message.h"

#include <cstdarg>
#include <cstdio>

namespace platform {

std::string formatted(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (length > 0) {
    // One byte more for vsnprintf's closing NUL, dropped again below.
    out.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  return out;
}

}  // namespace platform
