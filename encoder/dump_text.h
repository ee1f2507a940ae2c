// Reading a text dump as the encoder always has: three heading lines are
// skipped, then it goes by numbers, not by lines, so the numbers of a row
// may be spread over lines in any way. Only the line skips (at most 179
// characters each) move by lines.
//
// The text is read in text mode without a copy: it ends at the first byte
// 26, and a carriage return is passed over wherever it stands, even between
// the digits of a number, as if it had been dropped.
//
// Unlike before, a number that is due but not there ends the run with the
// file, the line and what stands there: silently repeating the last good
// value wrote corrupted tracks as if all were well.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/text_mode.h"

namespace encoder {

// The message that ends the run, or nothing.
using Failure = std::optional<std::string>;

class DumpText {
 public:
  DumpText(std::string_view file_name, const platform::Bytes& file);

  // Discards characters up to and including the next line feed, at most 179
  // (carriage returns not counted).
  void skip_dump_line();

  // Reads "-"? digits after white space, modulo 2^32, into `holder`. False
  // when no number stands there; reading then stays where it failed.
  bool read_dump_number(int32_t& holder);

  // The same for a row label, whose value is dropped.
  bool skip_dump_number();

  // Why the last read_dump_number failed: file, line and what stands there.
  std::string failure() const;

  // The line (from 1) where reading stands.
  int line() const;
  std::string_view file_name() const { return name_; }

 private:
  std::string_view name_;
  const char* p_;
  const char* begin_;
  const char* end_;  // the byte here is never a digit, white space, CR or "-"
};

namespace detail {

// Space, tab, line feed, vertical tab, form feed, and the carriage return
// that text mode drops.
inline bool is_skipped(unsigned char c) {
  return (c >= 9 && c <= 13) || c == ' ';
}

inline uint64_t load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The high bit of each byte that is not a digit, and perhaps of bytes after
// it (carries and borrows run toward later bytes only), so the first byte
// flagged is the first non-digit.
inline uint64_t not_digit_bytes(uint64_t v) {
  return ((v + 0x4646464646464646u) | (v - 0x3030303030303030u)) & 0x8080808080808080u;
}

// Eight digit bytes, the first most significant, in three multiplications.
inline uint32_t parse_eight_digits(uint64_t v) {
  v -= 0x3030303030303030u;
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFu) * 0x000F424000000064u) +
       (((v >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >>
      32;
  return static_cast<uint32_t>(v);
}

}  // namespace detail

[[gnu::always_inline]] inline bool DumpText::read_dump_number(int32_t& holder) {
  const auto is_digit = platform::is_decimal_digit;
  const char* p = p_;
  while (detail::is_skipped(static_cast<unsigned char>(*p))) ++p;
  const char* const start = p;
  const bool negative = *p == '-';
  if (negative) {
    ++p;
    while (*p == '\r') ++p;
  }
  uint32_t value = 0;
  if (std::endian::native == std::endian::little && end_ - p >= 16) {
    // The dumps' own layout: exactly ten digits, then a byte that is neither
    // a digit nor a carriage return; eight bytes checked at a time.
    const uint64_t head = detail::load8(p);
    const uint64_t tail = detail::load8(p + 8);
    if (detail::not_digit_bytes(head) == 0 &&
        (detail::not_digit_bytes(tail) & 0x808080u) == 0x800000u &&
        ((tail >> 16) & 0xFFu) != '\r') {
      value = detail::parse_eight_digits(head) * 100u +
              static_cast<uint32_t>((tail & 0xFFu) - '0') * 10u +
              static_cast<uint32_t>(((tail >> 8) & 0xFFu) - '0');
      holder = static_cast<int32_t>(negative ? 0u - value : value);
      p_ = p + 10;
      return true;
    }
  }
  {  // anything else, one character at a time
    if (!is_digit(*p)) {
      p_ = start;
      return false;
    }
    for (;;) {
      while (is_digit(*p)) value = value * 10u + static_cast<uint32_t>(*p++ - '0');
      if (*p != '\r') break;
      while (*p == '\r') ++p;
    }
  }
  holder = static_cast<int32_t>(negative ? 0u - value : value);
  p_ = p;
  return true;
}

[[gnu::always_inline]] inline bool DumpText::skip_dump_number() {
  const auto is_digit = platform::is_decimal_digit;
  const char* p = p_;
  while (detail::is_skipped(static_cast<unsigned char>(*p))) ++p;
  const char* const start = p;
  if (*p == '-') {
    ++p;
    while (*p == '\r') ++p;
  }
  if (!is_digit(*p)) {
    p_ = start;
    return false;
  }
  for (;;) {
    while (is_digit(*p)) ++p;
    if (*p != '\r') break;
    while (*p == '\r') ++p;
  }
  p_ = p;
  return true;
}

}  // namespace encoder
