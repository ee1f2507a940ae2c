// tavmerk [--quiet]
//
// Works beside the packing tool PFLAVOR.EXE: reads the HEADER.TXT that it
// leaves behind and writes the five numbers and eight bytes it holds over
// the first 28 bytes of the packed file that HEADER.TXT names. The rest of
// that file stays as it was. It takes no arguments beyond its options.
// Exit status 0 after "Patch done.", 1 on any failure.

#include "base/formatted.h"
#include "base/shown_text.h"
#include "os/command_line.h"
#include "os/console.h"
#include "os/explorer_launch.h"
#include "os/files.h"
#include "os/run.h"
#include "patcher/patch_block.h"
#include "patcher/patch_run.h"

namespace {

constexpr const char* kHelp =
    "Usage: tavmerk [OPTION]...\n"
    "Reads HEADER.TXT, which PFLAVOR.EXE leaves in the current folder, and\n"
    "writes the five numbers and eight bytes it holds over the first 28 bytes\n"
    "of the packed file it names. PFLAVOR.EXE must be in the current folder.\n"
    "\n"
    "  -q, --quiet     show only warnings, failures and the closing line\n"
    "  -h, --help, /?  show this help and end\n"
    "  --version       show the version and end\n"
    "  --              end the options (tavmerk takes no arguments)\n"
    "\n";

constexpr platform::ProgramOption kOptions[] = {{"--quiet", "-q", ""}};
const platform::ProgramInfo kProgram{"tavmerk", "", kHelp, kOptions};

// The patch in the current folder: its status.
int patch(platform::Console& console) {
  patcher::PatchInput input;
  input.tool = platform::find_readable("PFLAVOR.EXE");
  if (input.tool) {
    input.header_txt =
        platform::read_file("HEADER.TXT", patcher::kLongestHeaderText, platform::Beyond::refused);
  }
  return console.close(platform::carry_out(console, patcher::patch_run(input)));
}

}  // namespace

int main(int argc, char** argv) {
  platform::guard_run();
  platform::Console console;
  const platform::CommandLine line = platform::read_command_line(argc, argv, kProgram);
  if (line.reply) return platform::reply(console, line);
  if (line.has("--quiet")) console.set_quiet();
  if (!line.arguments.empty()) {
    // A file dropped onto tavmerk.exe: the refusal stays on the screen to be read.
    return platform::keep_window_open(
        console,
        console.fail(platform::formatted(
            "tavmerk: %s: tavmerk takes no arguments, only options (see tavmerk --help).\n",
            platform::shown(line.arguments.front()).c_str())));
  }
  return platform::keep_window_open(console, patch(console));
}
