#include "platform/same_text.h"

#include <algorithm>

#include "platform/platform_io.h"

namespace platform {
namespace {

constexpr std::size_t kChunk = std::size_t{64} << 10;

}  // namespace

SameText::SameText(const std::string& name, int uncompared_line) : uncompared_(uncompared_line) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  fd_ = ::open(name.c_str(), O_RDONLY | kOpenFlags);
}

SameText::~SameText() {
  if (fd_ >= 0) close_file(fd_);
}

std::string_view SameText::next(std::size_t n) {
  while (buffer_.size() - at_ < n) {
    buffer_.erase(0, at_);
    at_ = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kChunk);
    long long got = read_some(fd_, buffer_.data() + had, kChunk);
    while (got < 0 && errno == EINTR) got = read_some(fd_, buffer_.data() + had, kChunk);
    buffer_.resize(had + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got <= 0) break;
  }
  const std::string_view out = std::string_view(buffer_).substr(at_, n);
  at_ += out.size();
  return out;
}

void SameText::skip_line() {
  for (;;) {
    const std::size_t end = buffer_.find('\n', at_);
    if (end != std::string::npos) {
      at_ = end + 1;
      return;
    }
    at_ = buffer_.size();
    if (next(1).empty()) {
      differs_ = true;  // the earlier file has no line after it
      return;
    }
    --at_;
  }
}

void SameText::add(std::string_view piece) {
  if (fd_ < 0) return;
  while (!piece.empty() && !differs_) {
    if (line_ > uncompared_) {
      const std::size_t n = std::min(piece.size(), kChunk);
      differs_ = next(n) != piece.substr(0, n);
      piece.remove_prefix(n);
      continue;
    }
    const std::size_t end = piece.find('\n');
    const std::size_t n = end == std::string_view::npos ? piece.size() : end + 1;
    if (line_ != uncompared_) {
      differs_ = next(n) != piece.substr(0, n);
    } else if (end != std::string_view::npos) {
      skip_line();  // passed over in both, the earlier line whole once the new one ends
    }
    if (end != std::string_view::npos) ++line_;
    piece.remove_prefix(n);
  }
}

bool SameText::same() {
  return fd_ < 0 || (!differs_ && next(1).empty());
}

}  // namespace platform
