#include "encoder/dump_text.h"

#include <cstring>

#include "platform/text_mode.h"

namespace encoder {

using platform::is_decimal_digit;
using platform::is_text_space;

void DumpText::skip_dump_line() {
  const std::size_t room = static_cast<std::size_t>(end_ - p_);
  const std::size_t limit = room < 179 ? room : 179;
  const void* lf = std::memchr(p_, '\n', limit);
  p_ = lf != nullptr ? static_cast<const char*>(lf) + 1 : p_ + limit;
}

Failure DumpText::read_dump_number(int32_t& holder) {
  while (p_ != end_ && is_text_space(*p_)) ++p_;
  const char* start = p_;
  const bool negative = p_ != end_ && *p_ == '-';
  if (negative) ++p_;
  if (p_ == end_ || !is_decimal_digit(*p_)) return not_a_number(start);
  uint32_t value = 0;
  do {
    value = value * 10u + static_cast<uint32_t>(*p_ - '0');
    ++p_;
  } while (p_ != end_ && is_decimal_digit(*p_));
  holder = static_cast<int32_t>(negative ? 0u - value : value);
  return std::nullopt;
}

int DumpText::line() const {
  return platform::line_number_at(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)),
                                  static_cast<std::size_t>(p_ - begin_));
}

Failure DumpText::not_a_number(const char* at) const {
  const std::string where = std::string(name_) + ":" +
                            std::to_string(platform::line_number_at(
                                std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)),
                                static_cast<std::size_t>(at - begin_))) +
                            ": ";
  if (at == end_) return where + "a number is due but the file ends.\n";
  // What stands there: up to the next white space, at most 20 characters,
  // bytes that would not print shown as \xNN.
  std::string word;
  for (const char* q = at; q != end_ && !is_text_space(*q) && q - at < 20; ++q) {
    const auto c = static_cast<unsigned char>(*q);
    if (c >= 32 && c < 127) {
      word += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      word += "\\x";
      word += kHex[c >> 4];
      word += kHex[c & 15];
    }
  }
  return where + "a number is due but \"" + word + "\" stands there.\n";
}

}  // namespace encoder
