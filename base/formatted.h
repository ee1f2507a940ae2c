// printf-style formatting for messages: each message is one format string,
// so that a grep of the text the user sees finds the code that prints it.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace platform {

#if defined(__MINGW32__)
#define QUOBRIN_PRINTF_FORMAT gnu_printf
#else
#define QUOBRIN_PRINTF_FORMAT printf
#endif

// The text that printf would print for `format` and its arguments: in one
// pass for a message that fits the buffer on the stack (a progress line of
// a Wallsubset's dot each runs to some 1,400 bytes), in two for a longer one.
[[gnu::format(QUOBRIN_PRINTF_FORMAT, 1, 2)]] inline std::string formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  char buffer[4096];
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::string out;
  if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
    out.assign(buffer, static_cast<std::size_t>(length));
  } else if (length > 0) {
    out.resize(static_cast<std::size_t>(length));
    std::vsnprintf(out.data(), out.size() + 1, format, again);
  }
  va_end(again);
  return out;
}

}  // namespace platform
