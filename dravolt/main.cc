// dravolt [-o FILE [--force]] [--check] [--recompute] [--strict] [--quiet] [DIR...]
//
// Reads the five text dumps that quobrin wrote (headrdat.txt, sctndat.txt,
// elevdat.txt, grassdat.txt, wallsdat.txt) from each folder named, or from
// the current folder, and writes the track they describe there as
// newtrack.trk, or as FILE, which must not exist unless --force is given.
// With --check it writes nothing.
// Exit status 0 once every track is written, 1 on any failure.

#include "dravolt/dravolt_runs.h"
#include "os/command_line.h"
#include "os/console.h"
#include "os/explorer_launch.h"
#include "os/run.h"
#include "os/run_guard.h"

namespace {

constexpr const char* kHelp =
    "Usage: dravolt [OPTION]... [DIR]...\n"
    "Reads the five text files that quobrin wrote (headrdat.txt, sctndat.txt,\n"
    "elevdat.txt, grassdat.txt, wallsdat.txt) from each folder DIR, or from the\n"
    "current folder, and writes the track they describe there as newtrack.trk.\n"
    "\n"
    "  -o, --output FILE  write the track as FILE instead (one DIR at most)\n"
    "  -f, --force        let -o replace a FILE that exists\n"
    "  --check            read and check the text files; write nothing\n"
    "  -r, --recompute    compute header words 5 and 6 and the trksectionptr\n"
    "                     table from the text files\n"
    "  -s, --strict       take every warning as a failure: the track is then not\n"
    "                     written\n"
    "  -q, --quiet        show only warnings, failures and the closing line\n"
    "  -h, --help, /?     show this help and end\n"
    "  --version          show the version and end\n"
    "  --                 end the options; what follows are folders\n"
    "\n";

constexpr platform::ProgramOption kOptions[] = {
    {"--output", "-o", "FILE"}, {"--force", "-f", ""},  {"--check", "", ""},
    {"--recompute", "-r", ""},  {"--strict", "-s", ""}, {"--quiet", "-q", ""}};
const platform::ProgramInfo kProgram{"dravolt", "Final Release version", kHelp, kOptions};

}  // namespace

int main(int argc, char** argv) {
  platform::guard_run();
  platform::Console console;
  const platform::CommandLine line = platform::read_command_line(argc, argv, kProgram);
  if (line.reply) return platform::reply(console, line);
  if (line.has("--quiet")) console.set_quiet();
  return platform::keep_window_open(console, dravolt::rebuild_all(console, line));
}
