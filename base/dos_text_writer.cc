/*
 * Holds the slower paths of the writer: what happens when the room between cur_ and limit_ runs
 * out, and the zero-filled numbers. Text lands at cur_ before out_ counts it, so sync must commit
 * it before out_ is read, grown or handed over. With a sink the buffer is passed on and reused;
 * without one it grows.
 */
#include "base/dos_text_writer.h"

namespace platform {

void DosTextWriter::sync() {
  if (cur_ != nullptr) out_.commit(static_cast<std::size_t>(cur_ - (out_.data() + out_.size())));
}

void DosTextWriter::grow(std::size_t n) {
  // hand_over empties the buffer, so a request of up to kPiece bytes fits without growing it. A
  // larger one is gathered behind the text still pending.
  if (sink_ != nullptr && n <= kPiece) {
    hand_over();
    cur_ = out_.room(kPiece);
    limit_ = cur_ + out_.spare();
    return;
  }
  sync();
  cur_ = out_.room(n);
  limit_ = cur_ + out_.spare();
}

void DosTextWriter::hand_over() {
  sync();
  // After a failed put later text is dropped, but the buffer is still cleared so that writing can
  // go on.
  if (sink_ok_ && !out_.empty()) sink_ok_ = sink_->put(out_.view());
  out_.clear();
  cur_ = limit_ = nullptr;
}

void DosTextWriter::zero_filled(int64_t value, int width) {
  if (value >= 0 && value < 1000 && width == 3) {  // most row labels
    ensure(3);
    const auto v = static_cast<uint32_t>(value);
    cur_[0] = static_cast<char>('0' + v / 100);
    detail::two_digits(cur_ + 1, v % 100);
    cur_ += 3;
    return;
  }
  // Negating as unsigned keeps the lowest int64_t well defined.
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (magnitude < 10000 && width >= 1 && width <= 4) {  // labels from 1000 on, Wallsubset numbers
    const auto v = static_cast<uint32_t>(magnitude);
    const int digits = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : 4;
    const int shown = digits > width ? digits : width;
    char four[8] = {};  // the digits in four[0..3]; copies of a fixed size stay inlined
    detail::two_digits(four, v / 100);
    detail::two_digits(four + 2, v % 100);
    ensure(5);
    if (value < 0) *cur_++ = '-';
    // For -42 at width 3, four holds 0042 and shown is 3: the copy starts at four + 1 and gives
    // 042 after the sign. The fourth byte copied is not counted.
    std::memcpy(cur_, four + 4 - shown, 4);
    cur_ += shown;
    return;
  }
  if (magnitude <= UINT32_MAX && width >= 1 && width <= 10) {
    const auto v = static_cast<uint32_t>(magnitude);
    int digits = 1;
    // The digit count is tested first because the bound after 10^9 no longer fits 32 bits.
    for (uint32_t bound = 10; digits < 10 && v >= bound; bound *= 10) ++digits;
    const int shown = digits > width ? digits : width;
    char ten[20] = {};
    detail::ten_digits(ten, v);
    ensure(11);
    if (value < 0) *cur_++ = '-';
    std::memcpy(cur_, ten + 10 - shown, 10);
    cur_ += shown;
    return;
  }
  char reversed[24];
  int n = 0;
  uint64_t rest = magnitude;
  do {
    reversed[n++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  const int fill = width > n ? width - n : 0;
  ensure(static_cast<std::size_t>(1 + fill + n));
  if (value < 0) *cur_++ = '-';
  for (int k = 0; k < fill; ++k) *cur_++ = '0';
  while (n > 0) *cur_++ = reversed[--n];
}

}  // namespace platform
