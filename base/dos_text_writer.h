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

// Ten digits of `u`, zero-filled. The low eight go out as a fixed-point
// fraction: y holds low / 10^6 with 32 fraction bits, and each step takes two
// digits off the top (exact for every value below 10^8; a test checks each).
inline void ten_digits(char* p, uint32_t u) {
  const uint32_t high = u / 100000000;  // 0 to 42
  const uint32_t low = u - high * 100000000;
  two_digits(p, high);
  uint64_t y = ((static_cast<uint64_t>(low) * 281474977u) >> 16) + 1;
  two_digits(p + 2, static_cast<uint32_t>(y >> 32));
  y = (y & 0xFFFFFFFFu) * 100;
  two_digits(p + 4, static_cast<uint32_t>(y >> 32));
  y = (y & 0xFFFFFFFFu) * 100;
  two_digits(p + 6, static_cast<uint32_t>(y >> 32));
  y = (y & 0xFFFFFFFFu) * 100;
  two_digits(p + 8, static_cast<uint32_t>(y >> 32));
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
    put_word(value);
  }
  // The same followed by one space: a value field of the dumps.
  void value_field(int32_t value) {
    ensure(12);
    put_word(value);
    *cur_++ = ' ';
  }

  // A line of value fields and its line end, with one check for room.
  void value_line(const int32_t* words, std::size_t n) {
    ensure(12 * n + 2);
    for (std::size_t k = 0; k < n; ++k) {
      put_word(words[k]);
      *cur_++ = ' ';
    }
    cur_[0] = '\r';
    cur_[1] = '\n';
    cur_ += 2;
  }

  // printf "%W.Wld": a minus sign when negative, then at least `width` digits.
  void zero_filled(int64_t value, int width);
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
  void sync();
  void hand_over();
  void put_word(int32_t value) {
    auto u = static_cast<uint32_t>(value);
    if (value < 0) {
      *cur_++ = '-';
      u = 0u - u;
    }
    detail::ten_digits(cur_, u);
    cur_ += 10;
  }

  Bytes out_;
  char* cur_ = nullptr;    // where the next byte goes
  char* limit_ = nullptr;  // end of the room the buffer has
  ByteSink* sink_ = nullptr;
  bool sink_ok_ = true;
};

}  // namespace platform
