// tavmerk
//
// Works beside the packing tool PFLAVOR.EXE: reads the HEADER.TXT that it
// leaves behind and writes the five numbers and eight bytes it holds over
// the first 28 bytes of the packed file that HEADER.TXT names. The rest of
// that file stays as it was. Arguments that are no options are ignored. Exit status 0 after
// "Patch done.", 1 on any failure.

#include <string>
#include <variant>

#include "patcher/patch_block.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/platform_io.h"
#include "platform/text_mode.h"

namespace {

const std::string kRule = std::string(64, '*') + "\n";
constexpr const char* kRights = "Copyright (c) 2026 the Tavmerk authors. All rights reserved.\n";
constexpr const char* kPurpose =
    "TAVMERK.exe - patch for PFLAVOR.exe when packing track 3do files.\n"
    "For use with the program PFLAVOR.EXE on repacked into the track 3do file\n";

std::string opening_banner() {
  return "\n\n" + kRule + kRights + "Freeware: this program may not be sold.\n" + kRule + kPurpose;
}

std::string second_banner() {
  return "\n" + kRule + kRights + "Not to be passed on without the authors' permission.\n" + kRule +
         kPurpose;
}

constexpr const char* kHelp =
    "Usage: tavmerk [OPTION]...\n"
    "Reads HEADER.TXT, which PFLAVOR.EXE leaves in the current folder, and\n"
    "writes the five numbers and eight bytes it holds over the first 28 bytes\n"
    "of the packed file it names. PFLAVOR.EXE must be in the current folder.\n"
    "\n"
    "  -h, --help, /?  show this help and end\n"
    "  --version       show the version and end\n"
    "\n"
    "More in: man tavmerk\n";

const platform::ProgramInfo kProgram{"tavmerk", "tavmerk 1.0", kHelp, {}};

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
  console.print(opening_banner());
  if (auto found = platform::find_readable("PFLAVOR.EXE"); !found) {
    return fail(console,
                found.message_or(
                    "\n\nThe program can not open or find the PFLAVOR.EXE file.\n"
                    "The Output files from Halvick's Pflavor.exe program in the same directory\n"
                    "or path as this program for this patch to work\n"));
  }
  console.print("\n\nFound... Pflavor.exe file.\n");
  console.print(second_banner());

  platform::FileRead file =
      platform::read_file("HEADER.TXT", patcher::kLongestHeaderText, platform::Beyond::refused);
  if (!file) return fail(console, file.message_or("Can not open the header.txt file.\n"));
  console.print("\n\nReading... header.txt file.\n");
  std::string header(file->view());
  auto read = patcher::read_header_text(platform::to_text_mode(header));
  if (auto* problem = std::get_if<patcher::HeaderProblem>(&read)) {
    return fail(console, problem->message);
  }
  const patcher::PatchBlock& block = std::get<patcher::PatchBlock>(read);
  if (!console.ok()) return console.finish(1);

  const platform::Update update = platform::overwrite_file_start(block.target, block.bytes());
  const platform::UpdateResult result = update.result;
  if (result == platform::UpdateResult::cannot_open) {
    return fail(console, update.refusal.empty() ? "Can not open the file " + block.target + ".\n"
                                                : update.refusal);
  }
  console.print("Patching..." + block.target + " file.\n");
  if (result == platform::UpdateResult::cannot_write) {
    return fail(console, "Can not write the file " + block.target + ".\n");
  }
  if (result == platform::UpdateResult::created) {
    // Most often a typing error in HEADER.TXT's first line.
    console.print("WARNING: " + block.target +
                  " did not exist; it was created holding the 28 bytes alone.\n");
  }
  console.print("Patch done.\n");
  return console.finish(0);
}
