#include "encoder/dump_text.h"

#include "platform/text_mode.h"

namespace encoder {

DumpText::DumpText(std::string_view file_name, const platform::Bytes& file)
    : name_(file_name), p_(file.data()), begin_(file.data()) {
  const void* mark = std::memchr(file.data(), platform::kEndOfText, file.size());
  end_ = mark != nullptr ? static_cast<const char*>(mark) : file.data() + file.size();
}

void DumpText::skip_dump_line() {
  const std::size_t room = static_cast<std::size_t>(end_ - p_);
  const void* lf = std::memchr(p_, '\n', room);
  p_ = lf != nullptr ? static_cast<const char*>(lf) + 1 : end_;
}

// The general reader: any white space before, "-" and carriage returns
// anywhere in the number, any count of digits.
bool DumpText::read_any_number(int32_t& holder) {
  const char* p = p_;
  while (detail::is_skipped(static_cast<unsigned char>(*p))) ++p;
  const char* const start = p;
  if (const char* end = decoder_field(p, holder)) {  // a field at a line's start
    p_ = end;
    return true;
  }
  const bool negative = *p == '-';
  if (negative) {
    ++p;
    while (*p == '\r') ++p;
  }
  if (!platform::is_decimal_digit(*p)) {
    p_ = start;
    return false;
  }
  uint64_t value = 0;
  for (;;) {  // modulo 2^64, whose low 32 bits are those of the value
    while (platform::is_decimal_digit(*p)) value = value * 10 + static_cast<uint64_t>(*p++ - '0');
    if (*p != '\r') break;
    while (*p == '\r') ++p;
  }
  holder = detail::word_of(negative, value);
  p_ = p;
  return true;
}

bool DumpText::at_end() {
  while (detail::is_skipped(static_cast<unsigned char>(*p_))) ++p_;
  return p_ == end_;
}

int DumpText::line() const {
  return platform::line_number_at(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)),
                                  static_cast<std::size_t>(p_ - begin_));
}

std::string DumpText::failure() const {
  const std::string where = std::string(name_) + ":" + std::to_string(line()) + ": ";
  if (p_ == end_) return where + "a number is due but the file ends.\n";
  // What stands there: up to the next white space, at most 20 characters,
  // bytes that would not print shown as \xNN.
  std::string word;
  for (const char* q = p_;
       q != end_ && !detail::is_skipped(static_cast<unsigned char>(*q)) && q - p_ < 20; ++q) {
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
