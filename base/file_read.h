// What reading a file gives the cores: its bytes, or why there are none. The
// programs read files through files.h; the cores and the web page, which
// hand over bytes they already hold, need only these.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/bytes.h"

namespace platform {

// A result, or nothing. With nothing, `refusal` says why in words of its own
// (a name that matches two files, a file too large, no memory), or is empty
// when the program's own "Can not open" message says it.
template <class T>
struct Outcome : std::optional<T> {
  using std::optional<T>::optional;
  std::string refusal;

  std::string message_or(std::string fallback) const {
    return refusal.empty() ? fallback : refusal;
  }
};

// Nothing, for the reason `message`.
template <class T>
Outcome<T> refused(std::string message) {
  Outcome<T> out;
  out.refusal = std::move(message);
  return out;
}

using FileRead = Outcome<Bytes>;

// What becomes of the bytes after the first `limit`: never read (a track
// file's bytes after its blocks), or the whole file refused with "%s is
// larger than %d MiB, more than any track's text file.\n" (a text file).
enum class Beyond { unread, refused };

// The refusal of a text file larger than `limit`.
std::string too_large(const std::string& name, std::size_t limit);

// What read_file (files.h) gives for a file that holds `bytes`, for callers
// that get files as bytes (the web page): the same limit, the same refusal.
FileRead file_bytes(const std::string& name, std::string_view bytes, std::size_t limit,
                    Beyond beyond);

}  // namespace platform
