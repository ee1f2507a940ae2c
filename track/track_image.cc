#include "track/track_image.h"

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
  left_ -= bytes;
  return true;
}

namespace {

void append_words(platform::Bytes& out, const int32_t* words, std::size_t n) {
  store_words(reinterpret_cast<unsigned char*>(out.room(4 * n)), words, n);
  out.commit(4 * n);
}

}  // namespace

platform::Bytes track_bytes(const TrackImage& image) {
  const Words* const arrays[] = {&image.sections, &image.elevation, &image.grass, &image.walls};
  std::size_t words = kHeaderWords;
  for (const Words* array : arrays) words += array->size();
  platform::Bytes bytes;
  bytes.reserve(4 * words);
  append_words(bytes, image.header.word.data(), kHeaderWords);
  for (const Words* array : arrays) append_words(bytes, array->data(), array->size());
  return bytes;
}

}  // namespace track
