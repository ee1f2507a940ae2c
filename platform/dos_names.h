// DOS file names are not case-sensitive; the ones our users keep (TRACK.TRK,
// HEADER.TXT) often come off DOS disks in upper case.
#pragma once

#include <string>

namespace platform {

// The name under which a file to be read or updated is found: `name` itself
// when it exists, otherwise the one entry of its folder whose last path
// component matches it case-insensitively. With no such single entry,
// `name` is given back unchanged (and opening it fails as it would).
std::string resolve_dos_name(const std::string& name);

}  // namespace platform
