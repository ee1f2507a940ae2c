#include "base/bytes.h"

#include <cstring>

namespace platform {

void Bytes::grow(std::size_t n) {
  // An empty buffer (one used again for another file) takes what is asked
  // for; one that is being filled doubles.
  std::size_t capacity = size_ == 0 ? 64 : capacity_ * 2;
  if (capacity < 64) capacity = 64;
  if (capacity - size_ < n) capacity = size_ + n;
  const bool paged = capacity >= kPagedFrom;
  std::unique_ptr<char[], Release> bigger(
      paged ? static_cast<char*>(::operator new[](capacity + kReadAhead, std::align_val_t{kPage}))
            : new char[capacity + kReadAhead],
      Release{paged});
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
