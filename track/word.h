// Words: signed 32-bit two's-complement values, least significant byte
// first, packed and unpacked byte by byte so that the host's byte order and
// alignment never matter.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace track {

inline int32_t load_word(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

inline void store_word(unsigned char* p, int32_t word) {
  const auto u = static_cast<uint32_t>(word);
  p[0] = static_cast<unsigned char>(u & 0xFF);
  p[1] = static_cast<unsigned char>((u >> 8) & 0xFF);
  p[2] = static_cast<unsigned char>((u >> 16) & 0xFF);
  p[3] = static_cast<unsigned char>(u >> 24);
}

// n words at p. Where the host keeps words as the file does, they are moved
// sixteen bytes at a time: whole tracks are written this way, and the C
// library's copy of blocks this size is a string move repeated per byte.
inline void store_words(unsigned char* p, const int32_t* words, std::size_t n) {
  std::size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 4 <= n; k += 4) std::memcpy(p + 4 * k, words + k, 16);
  }
  for (; k < n; ++k) store_word(p + 4 * k, words[k]);
}

inline void append_word(std::string& out, int32_t word) {
  unsigned char bytes[4];
  store_word(bytes, word);
  out.append(reinterpret_cast<const char*>(bytes), 4);
}

}  // namespace track
