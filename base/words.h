// Words as the DOS machine stores them: signed 32-bit two's-complement
// values, least significant byte first, packed and unpacked byte by byte so
// that the host's byte order and alignment never matter. The track files
// and the packed file's first 28 bytes are made of them.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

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

inline void append_word(std::string& out, int32_t word) {
  unsigned char bytes[4];
  store_word(bytes, word);
  out.append(reinterpret_cast<const char*>(bytes), 4);
}

}  // namespace platform
