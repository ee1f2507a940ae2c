// The words of a track file (see base/words.h), and whole runs of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/words.h"

namespace track {

using platform::load_word;
using platform::store_word;

// n words at p, in the file's byte order.
inline void store_words(unsigned char* p, const int32_t* words, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) store_word(p + 4 * k, words[k]);
}

}  // namespace track
