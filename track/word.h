// The words of a track file (see platform/words.h), and whole runs of them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/words.h"

namespace track {

using platform::load_word;
using platform::store_word;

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

}  // namespace track
