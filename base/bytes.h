// A byte buffer that is never zero-filled. Dumps of half a megabyte are read
// and written whole, and filling or copying them once more would cost as
// much as the work itself. kReadAhead (16) NUL bytes always follow the last
// byte, so a scanner may load a whole word or vector past the end without a
// bounds check.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace platform {

// Where text goes as it is made, a piece at a time: a file being written,
// or memory. `put` is false once the bytes could not be kept (a failed
// write); later pieces are then passed over.
class ByteSink {
 public:
  virtual bool put(std::string_view piece) = 0;

 protected:
  ~ByteSink() = default;
};

class Bytes {
 public:
  static constexpr std::size_t kReadAhead = 16;

  Bytes() = default;
  explicit Bytes(std::string_view copy) { append(copy); }
  // A moved-from buffer is empty, never a size without bytes.
  Bytes(Bytes&& other) noexcept
      : data_(std::move(other.data_)), size_(other.size_), capacity_(other.capacity_) {
    other.size_ = other.capacity_ = 0;
  }
  Bytes& operator=(Bytes&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = other.capacity_ = 0;
    return *this;
  }

  std::string_view view() const { return {data_ == nullptr ? kNoBytes : data_.get(), size_}; }
  const char* data() const { return view().data(); }
  char* data() { return data_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Room for `n` more bytes after the end; `commit` then counts those written.
  char* room(std::size_t n) {
    if (!data_ || capacity_ - size_ < n) grow(n);
    return data_.get() + size_;
  }
  void commit(std::size_t n) {
    size_ += n;
    end_read_ahead();
  }
  void append(std::string_view s);
  // Empty again, keeping its room.
  void clear() {
    size_ = 0;
    if (data_) end_read_ahead();
  }
  void reserve(std::size_t n) { room(n); }
  std::size_t spare() const { return capacity_ - size_; }  // room without growing

 private:
  void grow(std::size_t n);
  void end_read_ahead() { std::memset(data_.get() + size_, 0, kReadAhead); }

  static constexpr char kNoBytes[kReadAhead] = {};

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // bytes available, not counting the read-ahead after them
};

// A sink that keeps every piece in memory.
class MemorySink final : public ByteSink {
 public:
  bool put(std::string_view piece) override;
  Bytes bytes;
};

}  // namespace platform
