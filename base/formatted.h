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

// The text that printf would print for `format` and its arguments.
[[gnu::format(QUOBRIN_PRINTF_FORMAT, 1, 2)]] inline std::string formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string out(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

}  // namespace platform
