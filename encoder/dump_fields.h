// The fast paths of dump reading. Nearly every number in a dump is one of
// the decoder's ten-digit fields; these take it whole, checked and read
// many bytes at a time, and say no to anything that the general reader
// (dump_text.cc) might read differently or that might not fit in 32 bits,
// which the general reader then reads.
//
// Each reads the 16 bytes from `p` on, which the dump buffer's read-ahead
// provides for any `p` up to the end of the text.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace encoder::fields {

inline constexpr bool kWordsAtOnce = std::endian::native == std::endian::little;

inline uint64_t load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The high bit of each byte that is not a digit, and perhaps of bytes after
// it (carries and borrows run toward later bytes only), so the first byte
// flagged is the first non-digit. Bytes in memory order on a little-endian
// host. With `first_max` below 9, byte 0 is flagged also when it is a digit
// above first_max.
inline uint64_t not_digit_bytes(uint64_t v, int first_max = 9) {
  const uint64_t above = 0x4646464646464646u + static_cast<uint64_t>(9 - first_max);
  return ((v + above) | (v - 0x3030303030303030u)) & 0x8080808080808080u;
}

// Digits from p on, when fewer than eight and followed by a byte that is
// neither a digit nor a carriage return; else 0. A label's test.
inline int short_number_length(const char* p) {
  if constexpr (kWordsAtOnce) {
    const int digits = std::countr_zero(not_digit_bytes(load8(p))) / 8;
    if (digits < 8 && p[digits] != '\r') return digits;
  }
  return 0;
}

// Eight digit bytes, the first most significant, in three multiplications.
inline uint32_t parse_eight_digits(uint64_t v);

// The `length` (1 to 7) digits that short_number_length found at p.
inline uint32_t parse_short_number(const char* p, int length) {
  // The digits moved to the end of eight bytes, '0's before them.
  return parse_eight_digits(load8(p) << (8 * (8 - length)) | 0x3030303030303030u >> (8 * length));
}

inline uint32_t parse_eight_digits(uint64_t v) {
  v -= 0x3030303030303030u;
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFu) * 0x000F424000000064u) +
       (((v >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >>
      32;
  return static_cast<uint32_t>(v);
}

// The fields read here are those that fit in 32 bits whatever their other
// digits: a first digit of at most 3 (below 4 x 10^9), after a minus sign
// of at most 1 (below 2^31). Every field the decoder writes is one but those
// of -2,000,000,000 and below; the others go to the general reader, the one
// place where the size of a number is a question.
inline constexpr int kFirstDigitMax = 3;
inline constexpr int kFirstDigitMaxAfterMinus = 1;

// Whether ten digits at p end where the general reader ends them: the byte
// after them is no digit (bytes 0-10 were checked for that), and a carriage
// return there is the end of a line, not one that more digits might follow.
inline bool field_ends_there(const char* p) {
  return p[10] != '\r' || p[11] == '\n';
}

// Ten digits at p whose first is at most `first_max`, eight bytes at a time.
[[gnu::always_inline]] inline bool ten_digit_field_by_words(const char* p, int first_max,
                                                            uint32_t& value) {
  if constexpr (kWordsAtOnce) {
    const uint64_t head = load8(p);      // bytes 0-7
    const uint64_t tail = load8(p + 3);  // bytes 3-10: byte 10 alone may be flagged
    if ((not_digit_bytes(head, first_max) | (not_digit_bytes(tail) ^ (1ull << 63))) != 0 ||
        !field_ends_there(p)) {
      return false;
    }
    const auto digit = [&](int shift) { return static_cast<uint32_t>((tail >> shift) & 0xF); };
    value = parse_eight_digits(head) * 100u + digit(40) * 10u + digit(48);
    return true;
  }
  return false;
}

#if defined(__SSE2__)
// The same, sixteen bytes at a time.
[[gnu::always_inline]] inline bool ten_digit_field_by_vector(const char* p, int first_max,
                                                             uint32_t& value) {
  const __m128i digits =
      _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  const __m128i highest =
      _mm_setr_epi8(static_cast<char>(first_max), 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
  const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digits, highest), digits);
  if ((_mm_movemask_epi8(is_digit) & 0x7FF) != 0x3FF || !field_ends_there(p)) return false;
  // d0d1 d2d3 d4d5 d6d7 d8d9 (16-bit lanes, the later ones left over): a
  // lane holds a + 256 b for the digits a, b, and (a + 256 b) x 2561 is
  // a + 256 (10 a + b) modulo 2^16.
  __m128i weights = _mm_set1_epi16(2561);
#if defined(__GNUC__)
  // Kept a multiplication: the compiler would make it four shifts and adds.
  asm("" : "+x"(weights));
#endif
  const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(digits, weights), 8);
  // d0-d3 d4-d7 d8d9 0, bytes 10-15 weighed 0
  const __m128i quads = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 1, 0, 0, 0));
  // d0-d7, d8d9
  const __m128i eights =
      _mm_madd_epi16(_mm_packs_epi32(quads, quads), _mm_setr_epi16(10000, 1, 1, 0, 0, 0, 0, 0));
  value = static_cast<uint32_t>(_mm_cvtsi128_si32(eights)) * 100u +
          static_cast<uint32_t>(_mm_extract_epi16(eights, 2));
  return true;
}
#endif

[[gnu::always_inline]] inline bool ten_digit_field(const char* p, int first_max, uint32_t& value) {
#if defined(__SSE2__)
  return ten_digit_field_by_vector(p, first_max, value);
#else
  return ten_digit_field_by_words(p, first_max, value);
#endif
}

}  // namespace encoder::fields
