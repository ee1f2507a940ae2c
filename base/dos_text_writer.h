// Builds a DOS text file: every line end is CR LF and nothing follows the
// last one (no end-of-file mark). Numbers are formatted by hand straight
// into one buffer: the dumps run to half a megabyte, and printf's format
// parsing and locale would cost more than the rest of the program. The text
// is held whole in memory, or handed to a sink a piece at a time through one
// buffer of kPiece bytes used again and again, so that a dump never needs
// memory of its own size.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/bytes.h"

namespace platform {

namespace detail {

// "00" to "99", for writing two digits at a time.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void two_digits(char* p, uint32_t n) {
  std::memcpy(p, kDigitPairs + 2 * n, 2);
}

// fours_of(n, scratch): the four digits of `n` (below 10,000) followed by
// at least one byte more, which a three-digit label writes over: from a
// table, or written into `scratch` (8 bytes).
#ifdef __EMSCRIPTEN__
// The page downloads the cores, and a table of fours would add 40 KB to
// it: there four digits are two pairs.
inline const char* fours_of(uint32_t n, char* scratch) {
  two_digits(scratch, n / 100);
  two_digits(scratch + 2, n % 100);
  return scratch;
}
#else
// "0000" to "9999", four bytes each, for writing four digits at a time: a
// ten-digit field is its two high digits from the pairs and two fours.
struct DigitFours {
  char digits[4 * 10000];
  constexpr DigitFours() : digits() {
    for (int n = 0; n < 10000; ++n) {
      for (int k = 3, v = n; k >= 0; --k, v /= 10) {
        digits[4 * n + k] = static_cast<char>('0' + v % 10);
      }
    }
  }
};
inline constexpr DigitFours kDigitFours;

inline const char* fours_of(uint32_t n, char* /*scratch*/) {
  return kDigitFours.digits + 4 * std::size_t{n};
}
#endif

inline void four_digits(char* p, uint32_t n) {
  char scratch[8] = {};
  std::memcpy(p, fours_of(n, scratch), 4);
}

// Ten digits of `u`, zero-filled: the two high ones (0 to 42) and two
// fours, each x / d as x * m >> s (by 10^8 exact for every 32-bit u, by
// 10^4 below 10^8, which a test checks for every low part).
inline void ten_digits(char* p, uint32_t u) {
  const auto high = static_cast<uint32_t>((uint64_t{u} * 1441151881u) >> 57);  // u / 10^8
  two_digits(p, high);
  const uint32_t low = u - high * 100000000;
  const auto top = static_cast<uint32_t>((uint64_t{low} * 109951163u) >> 40);  // low / 10^4
  four_digits(p + 2, top);
  four_digits(p + 6, low - top * 10000);
}

// printf "%10.10ld" for a word at p: a minus sign when negative, always
// written and stepped over only then, so that mixed signs cost no branch;
// where the field ends. p must have room for 11 bytes.
inline char* put_word(char* p, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  const uint32_t minus = bits >> 31;
  const uint32_t u = value < 0 ? 0u - bits : bits;  // a conditional move
  *p = '-';
  p += minus;
  ten_digits(p, u);
  return p + 10;
}

// Writers at a raw position, for loops that make room for many lines with
// one check (DosTextWriter::room); each gives where its text ends.

// A value field: the word and one space.
inline char* put_field(char* p, int32_t value) {
  p = put_word(p, value);
  *p = ' ';
  return p + 1;
}

// N value fields.
template <std::size_t N>
inline char* put_fields(char* p, const int32_t* words) {
  [&]<std::size_t... K>(std::index_sequence<K...>) {
    ((p = put_field(p, words[K])), ...);
  }
  (std::make_index_sequence<N>());
  return p;
}

inline char* put_line_end(char* p) {
  p[0] = '\r';
  p[1] = '\n';
  return p + 2;
}

// printf "%03u " for a row below 10,000: the last three digits of its four,
// or all four, then the space (written over a fourth digit not shown).
inline char* put_label3(char* p, uint32_t row) {
  const bool four = row >= 1000;
  char scratch[8] = {};
  std::memcpy(p, fours_of(row, scratch) + !four, 4);
  p += 3 + four;
  *p = ' ';
  return p + 1;
}

// printf "%010u ".
inline char* put_label10(char* p, uint32_t row) {
  ten_digits(p, row);
  p[10] = ' ';
  return p + 11;
}

// printf "%0Wu" for a number below 10,000 and a width W of 1 to 4.
inline char* put_zero_filled4(char* p, uint32_t v, int width) {
  const int digits = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : 4;
  const int shown = digits > width ? digits : width;
  char scratch[8] = {};
  std::memcpy(p, fours_of(v, scratch) + 4 - shown, 4);  // a fixed size stays one store
  return p + shown;
}

}  // namespace detail

class DosTextWriter {
 public:
  static constexpr std::size_t kPiece = 1 << 16;

  DosTextWriter() = default;
  // The text goes to `sink` as it is made; `finish` hands over the rest.
  explicit DosTextWriter(ByteSink& sink) : sink_(&sink) { out_.reserve(kPiece); }
  DosTextWriter(const DosTextWriter&) = delete;
  DosTextWriter& operator=(const DosTextWriter&) = delete;

  // Makes room for `n` more bytes at once, so the text never has to move
  // (held whole only: a sink's buffer keeps its size).
  void reserve(std::size_t n) {
    if (sink_ == nullptr) ensure(n);
  }

  // Room for `n` bytes written straight from the position returned, which
  // `advance_to` is then given where they end: many lines, one check.
  char* room(std::size_t n) {
    ensure(n);
    return cur_;
  }
  void advance_to(char* p) { cur_ = p; }

  void text(std::string_view s) {
    ensure(s.size());
    if (!s.empty()) std::memcpy(cur_, s.data(), s.size());
    cur_ += s.size();
  }
  void character(char c) {
    ensure(1);
    *cur_++ = c;
  }
  void line_end() {
    ensure(2);
    cur_[0] = '\r';
    cur_[1] = '\n';
    cur_ += 2;
  }

  // printf "%10.10ld" for a word: ten digits, as no word has more.
  void word(int32_t value) {
    ensure(11);
    cur_ = detail::put_word(cur_, value);
  }
  // The same followed by one space: a value field of the dumps.
  void value_field(int32_t value) {
    ensure(12);
    cur_ = detail::put_field(cur_, value);
  }

  // A row's label: a space first when `space`, the row number zero-filled
  // to `width` digits (printf "%W.Wd"), then one space, with one check for
  // room for the labels of the dumps (width 3, or 10).
  void row_label(bool space, std::size_t row, int width) {
    ensure(16);
    char* p = cur_;
    *p = ' ';
    p += space;
    if (width == 3 && row < 10000) {
      cur_ = detail::put_label3(p, static_cast<uint32_t>(row));
    } else if (width == 10 && row <= UINT32_MAX) {
      cur_ = detail::put_label10(p, static_cast<uint32_t>(row));
    } else {
      cur_ = p;
      zero_filled(static_cast<int64_t>(row), width);
      character(' ');
    }
  }

  // A line of `n` value fields and its line end, with one check for room.
  void value_line(const int32_t* words, std::size_t n) {
    ensure(12 * n + 2);
    char* p = cur_;
    for (std::size_t k = 0; k < n; ++k) p = detail::put_field(p, words[k]);
    cur_ = detail::put_line_end(p);
  }

  // printf "%W.Wld": a minus sign when negative, then at least `width` digits.
  // Row labels and Wallsubset numbers (below 10^4, or ten digits wide) are
  // written here; the rest out of line.
  void zero_filled(int64_t value, int width) {
    if (value >= 0 && value < 10000 && width >= 1 && width <= 4) {
      const auto v = static_cast<uint32_t>(value);
      ensure(4);
      cur_ = detail::put_zero_filled4(cur_, v, width);
    } else if (width == 10 && value >= 0 && value <= UINT32_MAX) {
      ensure(10);
      detail::ten_digits(cur_, static_cast<uint32_t>(value));
      cur_ += 10;
    } else {
      zero_filled_any(value, width);
    }
  }
  // printf "%d".
  void decimal(int64_t value) { zero_filled(value, 1); }

  // The text held whole.
  Bytes release() {
    sync();
    cur_ = limit_ = nullptr;
    return std::move(out_);
  }
  // With a sink: hands over what is left; false when the sink failed.
  bool finish() {
    hand_over();
    return sink_ok_;
  }

 private:
  void ensure(std::size_t n) {
    if (static_cast<std::size_t>(limit_ - cur_) < n) grow(n);
  }
  void grow(std::size_t n);
  void zero_filled_any(int64_t value, int width);
  void sync();
  void hand_over();

  Bytes out_;
  char* cur_ = nullptr;    // where the next byte goes
  char* limit_ = nullptr;  // end of the room the buffer has
  ByteSink* sink_ = nullptr;
  bool sink_ok_ = true;
};

}  // namespace platform
