// A program started from Explorer (a double click, or a track dropped onto
// quobrin.exe) has a console window of its own, which closes the moment the
// program ends, and a current folder that Explorer chose, not the user.
// Such a start is known only on Windows: the console belongs to this
// process alone and standard input is that console. A program run from a
// prompt, a script or a pipe (and under wine with its input redirected)
// shares its console or has none, so nothing here changes its run.
#pragma once

#include <string>

#include "os/console.h"

namespace platform {

bool started_from_explorer();

// The folder that holds `path`, as a -d DIR would name it ("C:\Tracks"),
// or empty when the path names none.
std::string folder_holding(const std::string& path);

// Started from Explorer: "Press Enter to close this window." and a wait
// for it, so that the run's text can be read. Gives `status`.
int keep_window_open(Console& console, int status);

}  // namespace platform
