// quobrin [-d DIR] TRACK.trk...
// quobrin --check TRACK.trk...
// quobrin --compare OLD.trk NEW.trk
//
// Reads a track file, checks its length against its header and writes its
// contents as five text dumps in the current folder, or in DIR:
// headrdat.txt, sctndat.txt, elevdat.txt, grassdat.txt and wallsdat.txt.
// Several tracks each get a folder of their own. Edit the numbers and
// rebuild the track with dravolt. Exit status 0 once every track's five
// dumps are written, 1 on any failure. --check writes nothing and tells
// whether each track rebuilds byte for byte; --compare lists what differs
// between two tracks, in the dumps' terms.

#include <optional>
#include <string>

#include "base/formatted.h"
#include "decoder/text_dump.h"
#include "os/command_line.h"
#include "os/console.h"
#include "os/explorer_launch.h"
#include "os/run.h"
#include "os/run_guard.h"
#include "quobrin/quobrin_runs.h"

namespace {

constexpr const char* kUsage = "No file defined. Format is: quobrin [trackname].trk/n\n";

constexpr const char* kCheckOrCompare =
    "quobrin: --check and --compare do not go together; see quobrin --help.\n";
constexpr const char* kDirectoryAlone =
    "quobrin: -d is not used with --check or --compare; see quobrin --help.\n";

constexpr const char* kHelp =
    "Usage: quobrin [OPTION]... TRACK.trk...\n"
    "Reads the track file TRACK.trk and writes it as five text files in the\n"
    "current folder: headrdat.txt, sctndat.txt, elevdat.txt, grassdat.txt and\n"
    "wallsdat.txt. Edit them and rebuild the track with dravolt. Several tracks\n"
    "each go into a folder of their own, named after the track (a.trk -> a).\n"
    "\n"
    "  -d, --directory DIR  write into DIR (made if missing) instead of the\n"
    "                       current folder\n"
    "  --check              write nothing; tell whether each track rebuilds\n"
    "                       byte for byte, with the warnings it would give\n"
    "  --compare OLD NEW    list what differs between two tracks, as lines of\n"
    "                       the dumps; status 0 same, 1 different, 2 trouble\n"
    "  -q, --quiet          show only warnings, failures and the closing line\n"
    "  -h, --help, /?       show this help and end\n"
    "  --version            show the version and end\n"
    "  --                   end the options; what follows are track files\n"
    "\n"
    "Examples:\n"
    "  quobrin demo.trk              five text files in this folder\n"
    "  quobrin -d demo demo.trk      five text files in the folder demo\n"
    "  quobrin --check *.trk         does each track rebuild as it is?\n"
    "  quobrin --compare demo.trk newtrack.trk   what did the edit change?\n"
    "  quobrin *.trk                 a folder for each track\n"
    "\n";

constexpr platform::ProgramOption kOptions[] = {{"--directory", "-d", "DIR"},
                                                {"--check", "", {}},
                                                {"--compare", "", {}},
                                                {"--quiet", "-q", {}}};
const platform::ProgramInfo kProgram{"quobrin", decoder::kVersion, kHelp, kOptions};

// Started from Explorer, whose current folder is none of the user's: the
// dumps go beside the (first) track, the console says where, and the window
// stays open until Enter.
int from_explorer(platform::Console& console, const std::vector<std::string>& tracks) {
  std::optional<std::string> beside;
  if (std::string folder = platform::folder_holding(tracks.front()); !folder.empty()) {
    beside = folder;
  }
  const int status = decoder::decode_tracks(console, tracks, beside);
  if (status == 0 && beside) {
    console.say(platform::formatted("The text files are in %s.\n", beside->c_str()));
  }
  return platform::keep_window_open(console, status);
}

}  // namespace

int main(int argc, char** argv) {
  platform::guard_run();
  platform::Console console;
  const platform::CommandLine line = platform::read_command_line(argc, argv, kProgram);
  if (line.reply) return platform::reply(console, line);
  if (line.has("--quiet")) console.set_quiet();
  const std::optional<std::string> directory = line.value("--directory");
  const bool check = line.has("--check");
  const bool compare = line.has("--compare");
  if (check && compare) return console.fail(kCheckOrCompare);
  if (directory && (check || compare)) {
    console.say(kDirectoryAlone);
    return console.status(compare ? 2 : 1);
  }
  if (compare) return decoder::compare_two(console, line.arguments);
  // Double-clicked, with no track: the usage stays on the screen to be read.
  if (line.arguments.empty()) return platform::keep_window_open(console, console.fail(kUsage));
  if (check) return decoder::check_tracks(console, line.arguments);
  if (!directory && platform::started_from_explorer())
    return from_explorer(console, line.arguments);
  return console.close(decoder::decode_tracks(console, line.arguments, directory));
}
