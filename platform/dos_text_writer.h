// Builds a DOS text file in memory: every line end is CR LF and nothing
// follows the last one (no end-of-file mark). Numbers are formatted by hand
// because the dumps are large and printf's locale machinery is slow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class DosTextWriter {
 public:
  void reserve(std::size_t bytes) { text_.reserve(bytes); }
  void text(std::string_view s) { text_.append(s); }
  void line_end() { text_.append("\r\n"); }
  void character(char c) { text_.push_back(c); }

  // printf "%W.Wld": a minus sign when negative, then at least `width` digits.
  void zero_filled(int64_t value, int width);
  // printf "%d".
  void decimal(int64_t value) { zero_filled(value, 1); }

  const std::string& str() const { return text_; }
  std::string release() { return std::move(text_); }

 private:
  std::string text_;
};

// The same formatting for messages built outside a text file.
std::string zero_filled(int64_t value, int width);
std::string upper_hex(uint32_t value);  // printf "%X"

}  // namespace platform
