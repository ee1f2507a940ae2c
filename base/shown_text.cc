/*
 * Copies text in one pass, printable ASCII in runs and other bytes case by case. Both public
 * functions share that loop and differ only in whether a line feed becomes the system's line end
 * or '?'. Off Windows, bytes from 128 up are first tried as UTF-8 sequences.
 */
#include "base/shown_text.h"

#include "base/system.h"

namespace platform {
namespace {

#ifndef _WIN32
// The length of the UTF-8 sequence that starts at `at`, or 0 when none does.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // C0 and C1 could only begin overlong forms, and F5 and above lie beyond U+10FFFF.
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  // A sequence cut off by the end of the text counts as none.
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}
#endif

std::string replaced(std::string_view text, bool line_ends) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A run of printable ASCII goes over whole: a progress line of dots
    // runs to some 1,400 bytes.
    std::size_t plain = at;
    while (plain < text.size() && text[plain] >= 32 && text[plain] < 127) ++plain;
    if (plain > at) {
      out.append(text, at, plain - at);
      // The loop's ++at then lands on the first byte after the run.
      at = plain - 1;
      continue;
    }
    const char c = text[at];
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n' && line_ends) {
      out += kConsoleLineEnd;
    } else if (u < 32 || u == 127) {
      out += '?';
    } else if (u < 128) {
      out += c;
    } else {
#ifdef _WIN32
      out += c;
#else
      const std::size_t length = utf8_length(text, at);
      // C2 85 (U+0085) becomes a single '?', while C2 A0 is kept.
      const bool c1 = length == 2 && u == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
      if (length == 0) {
        // A stray 0x85 becomes '?'; a stray 0xE9 passes unchanged.
        out += u < 160 ? '?' : c;
      } else {
        out += c1 ? std::string_view("?") : text.substr(at, length);
        at += length - 1;
      }
#endif
    }
  }
  return out;
}

}  // namespace

std::string shown(std::string_view text) {
  return replaced(text, false);
}

std::string console_bytes(std::string_view text) {
  return replaced(text, true);
}

}  // namespace platform
