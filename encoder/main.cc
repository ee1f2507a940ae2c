// dravolt [--recompute] [--strict] [--help | --version]
//
// Reads the five text dumps that quobrin wrote (headrdat.txt, sctndat.txt,
// elevdat.txt, grassdat.txt, wallsdat.txt) from the current folder and
// writes the track they describe as newtrack.trk. Arguments that are no
// options are ignored.
// Exit status 0 once newtrack.trk is written, 1 on any failure.

#include <functional>
#include <string>

#include "encoder/encode.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/run.h"
#include "track/dump_kinds.h"

namespace {

constexpr const char* kHelp =
    "Usage: dravolt [OPTION]...\n"
    "Reads the five text files that quobrin wrote (headrdat.txt, sctndat.txt,\n"
    "elevdat.txt, grassdat.txt, wallsdat.txt) from the current folder and\n"
    "writes the track they describe as newtrack.trk.\n"
    "\n"
    "  -r, --recompute  compute header words 5 and 6 and the trksectionptr table\n"
    "                   from the text files\n"
    "  -s, --strict     take every warning as a failure: newtrack.trk is then\n"
    "                   not written\n"
    "  -h, --help, /?   show this help and end\n"
    "  --version        show the version and end\n"
    "\n"
    "More in: man dravolt\n";

constexpr platform::ProgramOption kOptions[] = {{"--recompute", "-r"}, {"--strict", "-s"}};
const platform::ProgramInfo kProgram{"dravolt", "dravolt Final Release version", kHelp, kOptions};

// Reads each dump when the run comes to it into the buffer of the one
// before, so that the five are never held together. The room is enough for
// the largest dump of the largest track; a larger file makes it grow.
class DumpsInTurn {
 public:
  const platform::FileRead& operator()(track::DumpKind kind) {
    platform::Bytes buffer = last_ ? std::move(*last_) : platform::Bytes();
    buffer.reserve(kRoom);
    last_ = platform::read_file(track::dump_layout(kind).file_name, encoder::kLongestDump,
                                platform::Beyond::refused, nullptr, std::move(buffer));
    return last_;
  }

 private:
  static constexpr std::size_t kRoom = std::size_t{256} << 10;
  platform::FileRead last_;
};

}  // namespace

int main(int argc, char** argv) {
  platform::guard_run();
  platform::Console console;
  const platform::CommandLine line = platform::read_command_line(argc, argv, kProgram);
  if (line.reply) return platform::reply(console, line);

  const std::string folder;  // the current one
  platform::FolderLock lock(folder, "dravolt");
  if (!platform::enter_folder(console, lock, platform::LockKind::shared, folder,
                              {"newtrack.trk"})) {
    return 1;
  }

  encoder::EncodeOptions options;
  options.recompute = line.has("--recompute");
  options.strict = line.has("--strict");
  DumpsInTurn dumps;
  return platform::carry_out(console, encoder::encode_run(std::ref(dumps), options));
}
