// Any bytes as HEADER.TXT: a PatchBlock or a refusal. A PatchBlock written
// back as a plain HEADER.TXT must read as the same block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text_mode.h"
#include "patcher/patch_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string raw(reinterpret_cast<const char*>(data), size);
  auto read = patcher::read_header_text(platform::to_text_mode(raw));
  if (read.report.failure) return 0;
  const patcher::PatchBlock* block = &read.block;
  if (block->bytes().size() != 28 || block->target.empty()) std::abort();

  // The reader drops one UTF-8 mark before the name, so one written in front
  // keeps a name that itself starts with a mark.
  std::string plain = std::string(platform::kUtf8Mark) + block->target + "\n";
  for (std::size_t k = 0; k < 5; ++k) {
    plain += std::to_string(static_cast<int64_t>(block->number[k])) + "\n";
    if (k == 2) plain += "line five\n";
  }
  for (unsigned char b : block->tail) plain += static_cast<char>(b);
  auto again = patcher::read_header_text(platform::to_text_mode(plain));
  const patcher::PatchBlock* same = &again.block;
  if (again.report.failure || same->bytes() != block->bytes() || same->target != block->target) {
    std::abort();
  }
  return 0;
}
