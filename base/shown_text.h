// Text taken from a file or the command line, as the console shows it: a
// name or a line of a dump is shown, never obeyed by the terminal. Every
// control character stands as '?': bytes below 32 and 127, and where the
// console reads UTF-8 (not on Windows, whose consoles use code page 1252)
// the C1 controls too: a byte 128-159 outside a UTF-8 sequence, and
// U+0080-U+009F written in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` with each control character as '?'.
std::string shown(std::string_view text);

// What the console writes for our own text: each "\n" as the system's line
// end (CR LF on Windows, LF elsewhere), every other control character as '?'.
std::string console_bytes(std::string_view text);

}  // namespace platform
