// Whole-file reads and safe writes. Every program reads its inputs whole and
// builds each output whole in memory, so these few calls are all the file
// system they need; every write, flush and close is checked here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace platform {

// The file's bytes, at most `limit` of them, found under its DOS name (see
// dos_names.h); nothing when it cannot be opened for reading, is a folder, or
// does not fit in memory. A read error part way ends the bytes there, as the
// end of the file would. The limit keeps a device or pipe that never ends
// (/dev/zero as a track file) from filling memory.
// `regular_size`, when given, receives the file's length as the file system
// gives it, or nothing when it is not a regular file (a pipe, a device).
std::optional<Bytes> read_file(const std::string& name, std::size_t limit = SIZE_MAX,
                               std::optional<int64_t>* regular_size = nullptr);

// Whether a file of this DOS name can be opened for reading.
bool can_open_for_reading(const std::string& name);

// Replaces a file only once its new content is complete: the bytes go to a
// temporary file in the same folder, which is renamed over the target. A
// failure at any point removes the temporary file and leaves the target as
// it was. The target is created under its exact name.
class ReplacementFile {
 public:
  // Nothing when the target could not be opened for writing (a folder, a
  // read-only file) or no temporary file can be made beside it.
  static std::optional<ReplacementFile> begin(const std::string& target);

  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ~ReplacementFile();

  // Writes, closes and renames into place; false when any of it failed.
  bool commit(std::string_view bytes);

 private:
  ReplacementFile(std::string target, std::string temp, int fd)
      : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}
  void discard();

  std::string target_;
  std::string temp_;
  int fd_ = -1;
};

// `created`: written, to a file the call had to create.
enum class UpdateResult { ok, created, cannot_open, cannot_write };

// Writes `bytes` over the start of a file opened for update: found under its
// DOS name, created under its exact name when missing, never truncated. On
// a failed write a file the call created is removed again, and an existing
// one gets its old first bytes and length back as far as that is possible.
UpdateResult overwrite_file_start(const std::string& name, std::string_view bytes);

}  // namespace platform
