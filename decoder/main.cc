// quobrin [--help | --version] TRACK.trk
//
// Reads a track file, checks its length against its header and writes its
// contents as five text dumps in the current folder: headrdat.txt,
// sctndat.txt, elevdat.txt, grassdat.txt and wallsdat.txt. Edit the numbers
// and rebuild the track with dravolt. Exit status 0 once all five are
// written, 1 on any failure.

#include <string>
#include <vector>

#include "decoder/track_reader.h"
#include "decoder/write_text_dump.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/platform_io.h"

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

std::string banner() {
  return std::string("Copyright (c) 2026 the Quobrin authors. All rights reserved.\n") +
         "Quobrin - track decoder by the Quobrin authors, 2026. Version: " + decoder::kVersion +
         ".\n" + "Free to copy and share; not for sale.\n\n";
}

int fail(platform::Console& console, const std::string& message) {
  console.print(message);
  return console.finish(1);
}

}  // namespace

int main(int argc, char** argv) {
  platform::guard_run();
  platform::set_console_binary();
  platform::Console console;
  const platform::CommandLine line = platform::read_command_line(argc, argv, kProgram);
  if (line.reply) {
    console.print(*line.reply);
    return console.finish(line.reply_status);
  }
  if (line.arguments.empty()) return fail(console, kUsage);
  const std::string& track_name = line.arguments.front();

  console.print(banner());
  std::optional<int64_t> file_length;
  platform::FileRead file = platform::read_file(track_name, decoder::kMostBytesRead,
                                                platform::Beyond::unread, &file_length);
  if (!file) return fail(console, file.message_or("Can not open " + track_name + ". \n"));

  decoder::TrackReading reading =
      decoder::read_track(file->view(), track_name, track::kNoMemoryLimit, file_length);
  console.print(reading.progress);
  if (reading.failure) return fail(console, *reading.failure);

  std::vector<platform::ReplacementFile> written;
  for (const track::DumpLayout& dump : track::kDumps) {
    if (!console.ok()) return console.finish(1);
    decoder::DumpStep step =
        decoder::write_text_dump(dump.kind, track::decoder_dump_count(dump, reading.counts),
                                 dump.file_name, track_name, reading.image, written);
    console.print(step.console);
    if (step.failure) return fail(console, *step.failure);
  }
  // The five go into place together, only once all are written.
  if (!console.ok()) return console.finish(1);
  if (std::optional<std::size_t> failed = platform::put_in_place(written)) {
    return fail(console, std::string("Can not write ") + track::kDumps[*failed].file_name + ". \n");
  }
  return console.finish(0);
}
