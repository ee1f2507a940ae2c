// Whether a file's new bytes, as they go by a piece at a time, equal the
// bytes of the earlier file in its place, one line aside in both (line 2 of
// a dump names the track it was made from). The earlier file is read as
// the new bytes come, through a small buffer, never whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class SameText {
 public:
  // Nothing is compared when no regular file stands at `name` (same() is
  // then true: there is nothing to keep). `uncompared_line` counts from 1;
  // 0 compares every line.
  SameText(const std::string& name, int uncompared_line);
  SameText(const SameText&) = delete;
  SameText& operator=(const SameText&) = delete;
  ~SameText();

  void add(std::string_view piece);
  // Once the last piece is added.
  bool same();

 private:
  // The next `n` earlier bytes at most, fewer only at the end of the file.
  std::string_view next(std::size_t n);
  void skip_line();

  int fd_ = -1;
  std::string buffer_;
  std::size_t at_ = 0;  // the earlier bytes in `buffer_` from here on are not yet matched
  int line_ = 1;        // the new bytes' line, counted up to the uncompared one
  int uncompared_;
  bool differs_ = false;
};

}  // namespace platform
