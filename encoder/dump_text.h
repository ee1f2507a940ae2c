// Reading a text dump as the encoder always has: three heading lines are
// skipped, then it goes by numbers, not by lines, so the numbers of a row
// may be spread over lines in any way. Only the line skips (at most 179
// characters each) move by lines.
//
// Unlike before, a number that is due but not there ends the run with the
// file, the line and what stands there: silently repeating the last good
// value wrote corrupted tracks as if all were well.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace encoder {

// The message that ends the run, or nothing.
using Failure = std::optional<std::string>;

class DumpText {
 public:
  // `text` is already in text mode (see platform/text_mode.h).
  DumpText(std::string_view file_name, std::string_view text)
      : name_(file_name), p_(text.data()), begin_(text.data()), end_(text.data() + text.size()) {}

  // Discards characters up to and including the next line feed, at most 179.
  void skip_dump_line();

  // Reads "-"? digits after white space, modulo 2^32, into `holder`.
  Failure read_dump_number(int32_t& holder);

  // The line (from 1) where reading stands, for messages.
  int line() const;
  std::string_view file_name() const { return name_; }

 private:
  Failure not_a_number(const char* at) const;

  std::string_view name_;
  const char* p_;
  const char* begin_;
  const char* end_;
};

}  // namespace encoder
