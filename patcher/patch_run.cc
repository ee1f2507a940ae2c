#include "patcher/patch_run.h"

#include <string>

#include "base/formatted.h"
#include "base/text_mode.h"
#include "patcher/patch_block.h"

namespace patcher {
namespace {

const std::string kRule = std::string(64, '*') + "\n";
constexpr const char* kRights =
    "Copyright (c) 2026 the Tavmerk authors. Licensed under the MIT licence.\n";
constexpr const char* kDistribution =
    "Free to use, copy, modify and sell, keeping this notice; no warranty.\n";
constexpr const char* kPurpose =
    "TAVMERK.exe - patch for PFLAVOR.exe when packing track 3do files.\n"
    "For use with the program PFLAVOR.EXE on repacked into the track 3do file\n";

std::string opening_banner() {
  return "\n\n" + kRule + kRights + kDistribution + kRule + kPurpose;
}

std::string second_banner() {
  return "\n" + kRule + kRights + kDistribution + kRule + kPurpose;
}

// Written through a link or under a second name, the 28 bytes would land
// in another file: PFLAVOR.EXE, HEADER.TXT or one outside this folder. A
// file made anew most often comes of a typing error in HEADER.TXT's first
// line.
constexpr platform::FileMessages kPackedMessages{
    .cannot_open = "Can not open the file %s.\n",
    .opened = "Patching...%s file.\n",
    .cannot_write = "Can not write the file %s.\n",
    .written = "Patch done.\n",
    .created = "%s did not exist; it was created holding the 28 bytes alone.",
    .is_link = "%s is a link; tavmerk patches only a plain file in this folder.\n",
    .hard_linked = "%s has other names (hard links); tavmerk patches only a file of its own.\n",
    .same_file = "%s is the same file as %s; tavmerk patches only the packed file.\n",
};

// `tool`: the name PFLAVOR.EXE was found under.
platform::OutputFile packed_file(const PatchBlock& block, const std::string& tool) {
  platform::OutputFile file;
  file.messages = &kPackedMessages;
  file.name = block.target;
  file.bytes = platform::Bytes(block.bytes());
  file.mode = platform::OutputFile::Mode::overwrite_start;
  file.inputs = {{tool, "PFLAVOR.EXE"}, {"HEADER.TXT", "HEADER.TXT"}};
  return file;
}

}  // namespace

platform::RunOutcome patch_run(const PatchInput& input) {
  platform::RunOutcome out;
  platform::Report& report = out.report;
  report.say(opening_banner());
  if (input.check_tool) {
    if (!input.tool) {
      report.fail(input.tool.message_or(
          "\n\nThe program can not open or find the PFLAVOR.EXE file.\n"
          "The Output files from Halvick's Pflavor.exe program in the same directory\n"
          "or path as this program for this patch to work\n"));
      return out;
    }
    report.say("\n\nFound... Pflavor.exe file.\n");
  }
  report.say(second_banner());
  if (!input.header_txt) {
    report.fail(input.header_txt.message_or("Can not open the header.txt file.\n"));
    return out;
  }
  report.say("\n\nReading... header.txt file.\n");
  std::string text(input.header_txt->view());
  HeaderReading reading = read_header_text(platform::to_text_mode(text));
  report.add(std::move(reading.report));
  if (!report.failed()) {
    out.files.push_back(packed_file(reading.block, input.tool.value_or("PFLAVOR.EXE")));
  }
  return out;
}

}  // namespace patcher
