// A whole run of tavmerk on what the main found in the current folder: the
// banners, the check for PFLAVOR.EXE, HEADER.TXT read and the packed file to
// patch, with every console line in its place.
#pragma once

#include <string>

#include "base/file_read.h"
#include "base/report.h"

namespace patcher {

struct PatchInput {
  platform::Outcome<std::string> tool;  // the name under which PFLAVOR.EXE can be opened
  platform::FileRead header_txt;        // HEADER.TXT as read; nothing when it cannot be
  // The web page has no folder to look in: false leaves out the check for
  // PFLAVOR.EXE and its "Found" line.
  bool check_tool = true;
};

// The outcome's one file is the packed file, its first 28 bytes overwritten.
platform::RunOutcome patch_run(const PatchInput& input);

}  // namespace patcher
