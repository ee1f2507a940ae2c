#include "platform/dos_text_writer.h"

namespace platform {

void DosTextWriter::zero_filled(int64_t value, int width) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) text_.push_back('-');
  if (n < width) text_.append(static_cast<std::size_t>(width - n), '0');
  while (n > 0) text_.push_back(digits[--n]);
}

std::string zero_filled(int64_t value, int width) {
  DosTextWriter w;
  w.zero_filled(value, width);
  return w.release();
}

std::string upper_hex(uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[value & 15]);
    value >>= 4;
  } while (value != 0);
  return out;
}

}  // namespace platform
