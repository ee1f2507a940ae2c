// Builds newtrack.trk in memory from the five text dumps: headrdat.txt first,
// whose header sizes every array, then the other four in turn, each array
// allocated just before the file that fills it (with --recompute the grass
// and walls arrays once their words are read). The track is written as read,
// with warnings where header word 6 or the trksectionptr table no longer
// match the Wallsubsets, unless the options ask to recompute them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/bytes.h"
#include "base/file_read.h"
#include "base/report.h"
#include "encoder/dump_readers.h"
#include "encoder/dump_text.h"
#include "track/dump_kinds.h"
#include "track/track_image.h"

namespace encoder {

// dravolt's message for a file it can not open, a dump or newtrack.trk.
inline constexpr const char* kCannotOpen = "Can not open %s.\n";

// The raw bytes of each dump, in the order of track::kDumps; nothing for one
// that could not be read, with the reason when it is not "Can not open".
using DumpFiles = std::array<platform::FileRead, track::kDumpCount>;

// Gives the dump of a kind when the run comes to it. What it gives need stay
// valid only until it is asked for the next, so that a program can read the
// five in turn into one buffer.
using DumpLoader = std::function<const platform::FileRead&(track::DumpKind)>;

// The loader of dumps held in memory; `files` must outlive it.
DumpLoader held(const DumpFiles& files);

struct Encoding {
  platform::Report report;  // console text up to "Opening a NEW TRACK", and the failure
  platform::Bytes track;    // the bytes of newtrack.trk
  // The track read, once it is complete; a program writes it from here
  // without making its bytes whole (encode_track_image).
  std::shared_ptr<const track::TrackImage> image;
  // With EncodeOptions::note_lines, where each dump's items were read, in
  // the order of track::kDumps, as far as the run read them: what an editor
  // needs to find an item's line.
  std::array<DumpLines, track::kDumpCount> lines;
};

// The most of a dump that is read: the dumps of the largest track come to
// about 1 MB, so this only stops a device that never ends.
inline constexpr std::size_t kLongestDump = std::size_t{64} << 20;

struct EncodeOptions {
  // dravolt --recompute: grassdat.txt is read to its end and wallsdat.txt by
  // its Wallsubsets alone, whatever header words 5 and 6 say; then header
  // words 5 and 6 and the trksectionptr table are computed from what was
  // read, and each value that changes is reported.
  bool recompute = false;
  // dravolt --strict: a warning of the run is a failure, and newtrack.trk
  // is not written (notes do not count).
  bool strict = false;
  // The folder the dumps are read from, as named ("a/"), or empty for the
  // current folder: it stands before each dump's name in the messages, so
  // that an editor can jump to "a/elevdat.txt:5".
  std::string folder{};
  // The page's editor: note where each dump's items were read
  // (Encoding::lines). Off for the programs, which print no such map and
  // read the largest dumps without counting their lines.
  bool note_lines = false;
  // The page's live check: once the header is read, a dump that fails
  // leaves the next to be read all the same, so that each dump's first
  // failure is found; the checks that need two dumps are then skipped and
  // no track is made. Off for the programs, which stop at the first.
  bool each_dump = false;
};

// `memory_limit` bounds the four arrays together; tests lower it to reach
// the allocation failures without exhausting memory.
Encoding encode_track(const DumpFiles& files, const EncodeOptions& options = {},
                      std::size_t memory_limit = track::kNoMemoryLimit);
Encoding encode_track(const DumpLoader& load, const EncodeOptions& options = {},
                      std::size_t memory_limit = track::kNoMemoryLimit);
// The same with the track left as `image` alone, `track` empty.
Encoding encode_track_image(const DumpLoader& load, const EncodeOptions& options = {},
                            std::size_t memory_limit = track::kNoMemoryLimit);

}  // namespace encoder
