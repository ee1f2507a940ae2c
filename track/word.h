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

// n words at p: one copy where the host keeps words as the file does.
inline void store_words(unsigned char* p, const int32_t* words, std::size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    if (n > 0) std::memcpy(p, words, 4 * n);
  } else {
    for (std::size_t k = 0; k < n; ++k) store_word(p + 4 * k, words[k]);
  }
}

}  // namespace track
