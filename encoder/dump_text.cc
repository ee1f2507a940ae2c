#include "encoder/dump_text.h"

#include <type_traits>

#include "base/formatted.h"
#include "base/text_mode.h"

namespace encoder {

DumpText::DumpText(std::string_view file_name, const platform::Bytes& file)
    : name_(file_name),
      p_(file.data()),
      begin_(file.data()),
      file_end_(file.data() + file.size()),
      utf16_(platform::starts_as_utf16(file.view())),
      counted_(file.data()) {
  const void* mark = std::memchr(file.data(), platform::kEndOfText, file.size());
  end_ = mark != nullptr ? static_cast<const char*>(mark) : file_end_;
}

void DumpText::skip_dump_line() {
  const std::size_t room = static_cast<std::size_t>(end_ - p_);
  const void* lf = std::memchr(p_, '\n', room);
  p_ = lf != nullptr ? static_cast<const char*>(lf) + 1 : end_;
}

// The general reader: any white space before, "-" and carriage returns
// anywhere in the number, any count of digits. A number below -2147483648
// or above 4294967295 is refused; a value goes into its word, a label is
// kept in full.
template <typename Number>
bool DumpText::read_any_number(Number& out) {
  const char* p = p_;
  while (detail::is_skipped(static_cast<unsigned char>(*p))) ++p;
  const bool negative = *p == '-';
  if constexpr (std::is_same_v<Number, int32_t>) {
    if (const char* end = decoder_field(p, out)) {  // a field at a line's start
      p_ = end;
      return true;
    }
  }
  p_ = p;  // where a failure is reported
  if (negative) {
    ++p;
    while (*p == '\r') ++p;
  }
  if (!platform::is_decimal_digit(*p)) {
    too_large_ = false;
    return false;
  }
  unsigned long long magnitude = 0;
  for (;;) {
    while (platform::is_decimal_digit(*p)) platform::add_digit(magnitude, *p++);
    if (*p != '\r') break;
    while (*p == '\r') ++p;
  }
  if (!platform::fits_in_32_bits(magnitude, negative)) {
    too_large_ = true;
    return false;
  }
  if constexpr (std::is_same_v<Number, int32_t>) {
    out = detail::word_of(negative, magnitude);
  } else {
    out = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  }
  p_ = p;
  return true;
}
template bool DumpText::read_any_number(int32_t&);
template bool DumpText::read_any_number(int64_t&);

bool DumpText::at_end() {
  while (detail::is_skipped(static_cast<unsigned char>(*p_))) ++p_;
  return p_ == end_;
}

int DumpText::line_at(const char* at) const {
  return platform::line_number_at(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)),
                                  static_cast<std::size_t>(at - begin_));
}

platform::Diagnostic DumpText::error(std::string_view what) const {
  // A NUL byte where a number is due is UTF-16's mark as much as its
  // byte order mark.
  const bool utf16 = utf16_ || (p_ != end_ && *p_ == '\0');
  return failure_at(p_, std::string(what) + (utf16 ? platform::kUtf16Advice : "") + ".");
}

// What stands where reading stopped, the whole word as typed: from the
// white space before it ("0x10", whose "0" was read as a number, is quoted
// whole) up to the next, at most 20 characters ("..." after them when the
// word goes on), bytes that would not print shown as \xNN.
std::string DumpText::word_there(bool mark_cut) const {
  std::string word;
  const char* start = p_;
  while (start != begin_ && !detail::is_skipped(static_cast<unsigned char>(start[-1]))) --start;
  const char* q = start;
  for (; q != end_ && !detail::is_skipped(static_cast<unsigned char>(*q)) && q - start < 20; ++q) {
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
  if (mark_cut && q != end_ && !detail::is_skipped(static_cast<unsigned char>(*q))) word += "...";
  return word;
}

platform::Diagnostic DumpText::failure() const {
  if (p_ == end_) return error("a number is due but the file ends");
  if (too_large_)
    return error(platform::formatted("%s does not fit in 32 bits", word_there(true).c_str()));
  return error(
      platform::formatted("a number is due but \"%s\" stands there", word_there(false).c_str()));
}

}  // namespace encoder
