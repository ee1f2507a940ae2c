// HEADER.TXT, as the packing tool leaves it, and the PatchBlock taken from it.
//
//   line 1     the packed file's name
//   lines 2-4  header numbers 1 to 3 (empty lines after number 3 are passed over)
//   line 5     skipped, whatever it holds (at most 79 characters are taken)
//   line 6     header number 4, anything behind it ignored
//   line 7     header number 5, likewise
//   then       the eight tail bytes: the next eight characters, line feeds
//              counted; 0xFF for each one past the end of the text
//
// A UTF-8 byte order mark before the name is dropped. Numbers run from
// -2147483648 to 4294967295; beyond that, or where one is missing, nothing
// is patched.
//
// The PatchBlock goes over the packed file's first 28 bytes: numbers 1 to 5
// as words (least significant byte first), then the eight tail bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/report.h"

namespace patcher {

struct PatchBlock {
  std::string target;  // the packed file's name, taken whole
  std::array<int32_t, 5> number{};
  std::array<unsigned char, 8> tail{};

  std::string bytes() const;  // the 28 bytes written at offset 0
};

// The block, or for a HEADER.TXT that lacks the name or a number, holds a
// number beyond 32 bits, or names a file that is not a plain name in this
// folder (a path, a drive, a DOS device, PFLAVOR.EXE or HEADER.TXT), the
// one-line failure.
struct HeaderReading {
  platform::Report report;
  PatchBlock block;
};

// The most of HEADER.TXT that is read; a real one is a few dozen bytes.
inline constexpr std::size_t kLongestHeaderText = std::size_t{1} << 20;

// `text` is HEADER.TXT in text mode (see base/text_mode.h).
HeaderReading read_header_text(std::string_view text);

}  // namespace patcher
