/*
 * Reserves memory for a track's arrays against a shared budget, and writes a finished image out as
 * file bytes. Both writers go through stream_track_bytes, so the file's order is set in one place.
 */
#include "track/track_image.h"

#include <bit>

#include "track/dump_kinds.h"
#include "track/word.h"

namespace track {

bool ArrayBudget::reserve(Words& array, int64_t count, int limit) {
  if (count < 0 || count > limit) return false;
  const std::size_t bytes = static_cast<std::size_t>(count) * 4;
  if (bytes > left_) return false;
  try {
    array.reserve(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Charged only once the memory is had, so a refused array leaves the budget as it was; later
  // calls see what remains.
  left_ -= bytes;
  return true;
}

namespace {

// The words in the file's byte order, a piece at a time through a small
// buffer on the stack.
bool put_words(platform::ByteSink& sink, const int32_t* words, std::size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    // The array's bytes are the file's already: handed over whole.
    return n == 0 || sink.put(std::string_view(reinterpret_cast<const char*>(words), 4 * n));
  }
  constexpr std::size_t kPieceWords = 4096;
  unsigned char piece[4 * kPieceWords];
  for (std::size_t k = 0; k < n; k += kPieceWords) {
    // The last piece may be short: 5,000 words go out as 4,096 and then 904.
    const std::size_t m = n - k < kPieceWords ? n - k : kPieceWords;
    store_words(piece, words + k, m);
    if (!sink.put(std::string_view(reinterpret_cast<const char*>(piece), 4 * m))) return false;
  }
  return true;
}

}  // namespace

bool stream_track_bytes(const TrackImage& image, platform::ByteSink& sink) {
  if (!put_words(sink, image.header.word.data(), kHeaderWords)) return false;
  // The order of kArrayDumps is the order of the blocks in the file.
  for (const DumpLayout& dump : kArrayDumps) {
    const Words& array = image.*dump.array;
    if (!put_words(sink, array.data(), array.size())) return false;
  }
  return true;
}

platform::Bytes track_bytes(const TrackImage& image) {
  platform::MemorySink sink;
  std::size_t words = kHeaderWords;
  for (const DumpLayout& dump : kArrayDumps) words += (image.*dump.array).size();
  sink.bytes.reserve(4 * words);
  (void)stream_track_bytes(image, sink);
  // A member of a local is not moved implicitly, so without std::move the bytes would be copied.
  return std::move(sink.bytes);
}

}  // namespace track
