// Carries out a core's outcome: prints its report and writes its files in
// order, each between its console lines. A failure, or a console that fails,
// stops the run before any further file is written.
#pragma once

#include <string>

#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/report.h"

namespace platform {

// The exit status of the run.
int carry_out(Console& console, const RunOutcome& outcome);

// Prints the command line's reply (help, version, a refused option) and
// gives its status.
int reply(Console& console, const CommandLine& line);

}  // namespace platform
