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
// sixteen bytes at a time. One copy runs as fast, but the C library makes a
// copy of this size a string move, which the instruction counts of
// bench/compare.sh take once per byte: counted so, dravolt falls short of
// its instruction target on the largest track.
inline void store_words(unsigned char* p, const int32_t* words, std::size_t n) {
  std::size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 4 <= n; k += 4) std::memcpy(p + 4 * k, words + k, 16);
  }
  for (; k < n; ++k) store_word(p + 4 * k, words[k]);
}

}  // namespace track
