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

// Numbers in our text files are words: -2147483648 to 4294967295, those from
// 2147483648 on standing for the words with those bits. A number beyond
// them is refused, never wrapped. Digits are gathered with add_digit, which
// stops growing once the number is out of range.
inline void add_digit(unsigned long long& magnitude, char digit) {
  if (magnitude <= 0xFFFFFFFFull) magnitude = magnitude * 10 + static_cast<unsigned>(digit - '0');
}
inline bool fits_in_32_bits(unsigned long long magnitude, bool negative) {
  return magnitude <= (negative ? 0x80000000ull : 0xFFFFFFFFull);
}

// A file saved as UTF-16 starts with its byte order mark, and has a NUL byte
// beside every character of plain text. An error line about such a file
// ends with kUtf16Advice.
inline bool starts_as_utf16(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}
inline constexpr const char* kUtf16Advice = ", which looks like UTF-16 text: save it as plain text";
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace platform
