// DOS file names are not case-sensitive; the ones our users keep (TRACK.TRK,
// HEADER.TXT) often come off DOS disks in upper case.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct DosName {
  std::string found;      // the name to open or to replace
  std::string collision;  // or, when it is not clear which file is meant, the message
};

// The name under which a file is found: `name` itself when an entry of that
// name exists, otherwise the one entry of its folder whose last path
// component matches it case-insensitively, otherwise `name` as typed (and
// opening it fails as it would, or an output is created under it). Two or
// more entries that match under other cases are a collision: "%s matches
// both %s and %s; rename one of them.\n", naming the first two in order.
DosName find_dos_name(const std::string& name);

// Whether Windows opens a device, not a file, under this name, with or
// without an extension: CON, PRN, AUX, NUL, CONIN$, CONOUT$, CLOCK$, and COM
// or LPT followed by a digit 0 to 9 or by a superscript 1, 2 or 3 (as code
// page 1252 writes it, or in UTF-8), under any case.
bool is_dos_device(std::string_view name);

// The last component of a path: "a.trk" of "x/a.trk" (and of "x\\a.trk"
// on Windows).
std::string_view last_component(std::string_view name);

// Whether two names are the same to DOS: ASCII letters compared without
// regard to case.
bool same_ignoring_case(std::string_view a, std::string_view b);

}  // namespace platform
