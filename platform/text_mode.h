// Text-mode reading as DOS does it: a carriage return is dropped wherever it
// stands and a byte 26 ends the text as if the file ended there. Line feeds
// are kept, so a line number is still 1 + the line feeds before a place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char kEndOfText = 26;

// Turns raw file bytes into the text a DOS program would read, in place.
std::string_view to_text_mode(std::string& bytes);

// The line (counted from 1) on which `offset` of a text-mode text stands.
int line_number_at(std::string_view text, std::size_t offset);

// White space of the C library's number and name scanning (carriage return
// never reaches this level in text mode).
inline bool is_text_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

inline bool is_decimal_digit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

}  // namespace platform
