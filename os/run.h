// Carries out a core's outcome: prints its report and writes its files in
// order, each between its console lines. A failure, or a console that fails,
// stops the run before any further file is written.
#pragma once

#include <string>
#include <vector>

#include "base/report.h"
#include "os/command_line.h"
#include "os/console.h"
#include "os/folder_lock.h"

namespace platform {

// Readies the folder `prefix` ("" or "DIR/") for the run: takes `lock`
// (of that folder) as `kind`, waiting at most 5 s for the run that holds
// it (a line after 1 s), then finishes a replacement of the files named in
// `set` that an interrupted run left there, and removes the temporaries
// that ended runs left of `outputs`. False, once it has said why, when the
// run must stop.
bool enter_folder(Console& console, FolderLock& lock, LockKind kind, const std::string& prefix,
                  const std::vector<std::string>& set, const std::vector<std::string>& outputs);

// The exit status of the run.
int carry_out(Console& console, const RunOutcome& outcome);

// Prints the core's report alone and writes no file: what a run prints up
// to the point of writing. The exit status the run would have up to there.
int check_out(Console& console, const RunOutcome& outcome);

// Prints the command line's reply (help, version, a refused option) and
// gives its status.
int reply(Console& console, const CommandLine& line);

}  // namespace platform
