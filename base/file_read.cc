/*
 * Applies a size limit to bytes already in memory, either refusing the excess or cutting it off,
 * and words the refusal.
 */
#include "base/file_read.h"

#include "base/formatted.h"
#include "base/shown_text.h"

namespace platform {

std::string too_large(const std::string& name, std::size_t limit) {
  return formatted("%s is larger than %u MiB, more than any track's text file.\n",
                   shown(name).c_str(), static_cast<unsigned>(limit >> 20));
}

FileRead file_bytes(const std::string& name, std::string_view bytes, std::size_t limit,
                    Beyond beyond) {
  // Exactly `limit` bytes still pass whole under either rule.
  if (bytes.size() > limit) {
    if (beyond == Beyond::refused) return refused<Bytes>(too_large(name, limit));
    bytes = bytes.substr(0, limit);
  }
  return Bytes(bytes);
}

}  // namespace platform
