#include "os/same_text.h"

#include <cstring>

#include "base/dos_names.h"
#include "os/platform_io.h"

namespace platform {
namespace {

constexpr std::size_t kChunk = std::size_t{64} << 10;

}  // namespace

SameText::SameText(const std::string& name, int uncompared_line, const OpenFolder* in)
    : uncompared_(uncompared_line) {
  // Opened without waiting, then looked at: anything but a plain file
  // (a FIFO, a device) is not read.
  fd_ = in ? in->open_following(std::string(last_component(name)), O_RDONLY | kOpenFlags)
           : ::open(name.c_str(), O_RDONLY | kOpenFlags | kNonBlocking);
  struct stat st;
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
    close_file(fd_);
    fd_ = -1;
  }
  if (fd_ >= 0) {
    clear_non_blocking(fd_);
    buffer_.reset(new char[kChunk]);
  }
}

SameText::~SameText() {
  if (fd_ >= 0) close_file(fd_);
}

template <class Keep>
void SameText::split(std::string_view piece, int& line, Keep&& keep) const {
  while (!piece.empty()) {
    if (uncompared_ <= 0 || line > uncompared_) {
      keep(piece);
      return;
    }
    const std::size_t end = piece.find('\n');
    const std::size_t n = end == std::string_view::npos ? piece.size() : end + 1;
    if (line != uncompared_) keep(piece.substr(0, n));
    if (end != std::string_view::npos) ++line;
    piece.remove_prefix(n);
  }
}

bool SameText::refill() {
  while (pending_.empty() && !ended_) {
    char* room = buffer_.get();
    long long got = read_some(fd_, room, kChunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended_ = true;
      differs_ = differs_ || got < 0;  // what can not be read may differ
      break;
    }
    // The parts outside the uncompared line are packed toward the end of
    // the read, last first, so that the long part after that line, which
    // reaches the end, stays where it is.
    parts_.clear();
    split(std::string_view(room, static_cast<std::size_t>(got)), earlier_line_,
          [&](std::string_view part) { parts_.push_back(part); });
    char* packed = room + got;
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) {
      packed -= part->size();
      if (packed != part->data()) std::memmove(packed, part->data(), part->size());
    }
    pending_ = std::string_view(packed, static_cast<std::size_t>(room + got - packed));
  }
  return !pending_.empty();
}

void SameText::add(std::string_view piece) {
  if (fd_ < 0 || differs_) return;
  split(piece, new_line_, [&](std::string_view part) {
    while (!part.empty() && !differs_) {
      if (!refill()) {
        differs_ = true;  // the earlier file is shorter
        return;
      }
      const std::size_t n = part.size() < pending_.size() ? part.size() : pending_.size();
      differs_ = std::memcmp(part.data(), pending_.data(), n) != 0;
      part.remove_prefix(n);
      pending_.remove_prefix(n);
    }
  });
}

bool SameText::same() {
  return fd_ < 0 || (!differs_ && !refill() && !differs_);
}

}  // namespace platform
