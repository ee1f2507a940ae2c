// dravolt's runs over the folders named on its command line, printed as
// they go: each folder's dumps read under its lock and made a track by the
// encoder core (encode.h), the track put in place by the run layer.
#pragma once

#include "os/command_line.h"
#include "os/console.h"

namespace dravolt {

// The run over the folders named (the current one when none is), -o's
// refusals looked at before any dump is read: its status.
int rebuild_all(platform::Console& console, const platform::CommandLine& line);

}  // namespace dravolt
