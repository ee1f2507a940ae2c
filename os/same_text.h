// Whether a file's new bytes, as they go by a piece at a time, equal the
// bytes of the earlier file in its place, one line aside in both (line 2 of
// a dump names the track it was made from). The earlier file is read as
// the new bytes come, through a small buffer, never whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/open_folder.h"

namespace platform {

class SameText {
 public:
  // Nothing is compared when no regular file stands at `name` (same() is
  // then true: there is nothing to keep). `uncompared_line` counts from 1;
  // 0 compares every line. With `in`, the folder of `name` held open, the
  // file is found and opened from there.
  SameText(const std::string& name, int uncompared_line, const OpenFolder* in = nullptr);
  SameText(const SameText&) = delete;
  SameText& operator=(const SameText&) = delete;
  ~SameText();

  void add(std::string_view piece);
  // Once the last piece is added.
  bool same();

 private:
  // Calls `keep` with each part of a piece of one side's text outside the
  // uncompared line; `line` is that side's line, counted up to it.
  template <class Keep>
  void split(std::string_view piece, int& line, Keep&& keep) const;
  // Reads on until some earlier bytes outside the uncompared line stand in
  // `pending_`; false at the end of the file.
  bool refill();

  int fd_ = -1;
  int uncompared_;
  int new_line_ = 1;
  int earlier_line_ = 1;
  bool ended_ = false;
  bool differs_ = false;
  std::unique_ptr<char[]> buffer_;       // one read's bytes, the uncompared line taken out
  std::string_view pending_;             // those not yet matched
  std::vector<std::string_view> parts_;  // refill's, kept for their room
};

}  // namespace platform
