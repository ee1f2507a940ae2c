// dravolt
//
// Reads the five text dumps that quobrin wrote (headrdat.txt, sctndat.txt,
// elevdat.txt, grassdat.txt, wallsdat.txt) from the current folder and
// writes the track they describe as newtrack.trk. Arguments are ignored.
// Exit status 0 once newtrack.trk is written, 1 on any failure.

#include <string>

#include "encoder/track_encoder.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/platform_io.h"

namespace {

constexpr const char* kTrackName = "newtrack.trk";

int fail(platform::Console& console, const std::string& message) {
  console.print(message);
  return console.finish(1);
}

encoder::DumpFiles read_dump_files() {
  encoder::DumpFiles files;
  for (std::size_t k = 0; k < files.size(); ++k) {
    files[k] = platform::read_file(encoder::kDumpFileNames[k], encoder::kLongestDump);
  }
  return files;
}

}  // namespace

int main() {
  platform::set_console_binary();
  platform::Console console;
  console.print(
      "Dravolt - reads Quobrin text files to produce Output:NEWTRACK.trk file.  version "
      "Final Release version\n\n");

  encoder::Encoding encoding = encoder::encode_track(read_dump_files());
  console.print(encoding.progress);
  if (encoding.failure) return fail(console, *encoding.failure);
  if (!console.ok()) return console.finish(1);

  console.print("Opening a NEW TRACK *.trk file... \n");
  std::optional<platform::ReplacementFile> out = platform::ReplacementFile::begin(kTrackName);
  if (!out) return fail(console, std::string("Can not open ") + kTrackName + ".\n");
  console.print(std::string("Opening ") + kTrackName + "....\nOK.\n");
  if (!out->commit(encoding.track.view())) {
    return fail(console, std::string("Can not write ") + kTrackName + ".\n");
  }
  console.print("OK.\n End of program.\n");
  return console.finish(0);
}
