// The five text dump files of a track, for people to edit and for the
// encoder to read back:
//
//   line 1   Quobrin version 1.0F Release
//   line 2   Data <dump file> for <track file as typed>. Release copy.
//   line 3   a heading line of its own per kind
//   body     headrdat.txt  " 000 0000000001"       one row per header word
//            sctndat.txt   "000 0000000000"        one row per trksectionptr entry
//            elevdat.txt   "0000000000 " + 8 value fields per row
//            grassdat.txt  "000 " + 3 value fields (at start, at end, surface type)
//            wallsdat.txt  per Wallsubset: an empty line, "Wallsubset#s", value
//                          lines of 3, 6 and 4 fields, then 5 fields per record
//
// A value field is "%10.10ld " (at least ten digits, a minus sign in front of
// a negative word, one trailing space). Every line ends in CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "track/track_format.h"

namespace decoder {

inline constexpr const char* kVersion = "1.0F Release";

enum class TextDumpKind { header = 1, sections = 2, elevation = 3, grass = 4, walls = 5 };

struct FormattedDump {
  platform::Bytes text;      // the file's bytes
  std::string console_text;  // what the console line shows between "...." and "done"
  // Walls only: the passes alternated header and body, one pair per section,
  // ending at the walls count; otherwise the dump does not encode back.
  bool follows_sections = true;
};

// Formats one dump of `count` words of the kind's array (17 for the header).
FormattedDump format_text_dump(TextDumpKind kind, uint16_t count, std::string_view text_file_name,
                               std::string_view track_file_name, const track::TrackImage& image);

struct DumpPlan {
  TextDumpKind kind;
  uint16_t count;
  const char* file_name;
};

// The five dumps, in the order they are written.
struct DumpPlans {
  DumpPlan plan[5];
  const DumpPlan* begin() const { return plan; }
  const DumpPlan* end() const { return plan + 5; }
};
DumpPlans dump_plans(const track::TrackCounts& counts);

}  // namespace decoder
