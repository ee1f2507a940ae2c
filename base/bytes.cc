/*
 * Grows and fills the buffer: room is made first, bytes are copied in, and committing them
 * restores the NUL read-ahead.
 */
#include "base/bytes.h"

#include <cstring>

namespace platform {

void Bytes::grow(std::size_t n) {
  std::size_t capacity = capacity_ < 64 ? 64 : capacity_ * 2;
  // Doubling may fall short: with 60 of 64 bytes used and 100 wanted, 128 leaves only 68, so 160
  // is taken.
  if (capacity - size_ < n) capacity = size_ + n;
  std::unique_ptr<char[]> bigger(new char[capacity + kReadAhead]);
  if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = capacity;
  end_read_ahead();
}

void Bytes::append(std::string_view s) {
  char* p = room(s.size());
  if (!s.empty()) std::memcpy(p, s.data(), s.size());
  commit(s.size());
}

bool MemorySink::put(std::string_view piece) {
  bytes.append(piece);
  return true;
}

}  // namespace platform
