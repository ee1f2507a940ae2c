// Finding a file under the name a DOS user typed: the folder is listed when
// no entry has that name exactly (see base/dos_names.h for how DOS compares
// names).
#pragma once

#include <string>
#include <vector>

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

// The name found for `name` among `matches`, the entries of its folder
// that match it under other cases: `name` as typed when there is none, the
// one when there is one, and the collision otherwise.
DosName chosen_dos_name(const std::string& name, std::vector<std::string> matches);

}  // namespace platform
