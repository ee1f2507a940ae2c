// quobrin [--help | --version] TRACK.trk
//
// Reads a track file, checks its length against its header and writes its
// contents as five text dumps in the current folder: headrdat.txt,
// sctndat.txt, elevdat.txt, grassdat.txt and wallsdat.txt. Edit the numbers
// and rebuild the track with dravolt. Exit status 0 once all five are
// written, 1 on any failure.

#include <string>

#include "decoder/decode.h"
#include "decoder/text_dump.h"
#include "decoder/track_reader.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/run.h"

namespace {

constexpr const char* kUsage = "No file defined. Format is: quobrin [trackname].trk/n\n";

constexpr const char* kHelp =
    "Usage: quobrin [OPTION]... TRACK.trk\n"
    "Reads the track file TRACK.trk and writes it as five text files in the\n"
    "current folder: headrdat.txt, sctndat.txt, elevdat.txt, grassdat.txt and\n"
    "wallsdat.txt. Edit them and rebuild the track with dravolt.\n"
    "\n"
    "  -h, --help, /?  show this help and end\n"
    "  --version       show the version and end\n"
    "  --              end the options; what follows is the track file's name\n"
    "\n"
    "More in: man quobrin\n";

const std::string kVersionText = std::string("quobrin ") + decoder::kVersion;
const platform::ProgramInfo kProgram{"quobrin", kVersionText, kHelp, {}};

}  // namespace

int main(int argc, char** argv) {
  platform::guard_run();
  platform::Console console;
  const platform::CommandLine line = platform::read_command_line(argc, argv, kProgram);
  if (line.reply) return platform::reply(console, line);
  if (line.arguments.empty()) return console.fail(kUsage);

  decoder::DecodeInput input;
  input.track_file_name = line.arguments.front();
  input.file = platform::read_file(input.track_file_name, decoder::kMostBytesRead,
                                   platform::Beyond::unread, &input.file_length);
  return platform::carry_out(console, decoder::decode_run(input));
}
