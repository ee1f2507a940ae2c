#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include "tests/scratch.h"

namespace {

TEST(DosNames, FoundUnderAnyCaseWhenExactlyOneEntryMatches) {
  testing_support::ScratchDir dir;
  dir.make_folder("Tracks");
  dir.write("Tracks/MONZA.TRK", "");
  dir.write("Tracks/Spa.trk", "");
  dir.write("Tracks/spa.TRK", "");
  dir.write("Tracks/imola.trk", "");
  const std::string t = dir.path() + "/Tracks/";
  struct Case {
    std::string typed, found;
  } cases[] = {
      {t + "monza.trk", t + "MONZA.TRK"},  // one match under another case
      {t + "imola.trk", t + "imola.trk"},  // exact name
      {t + "SPA.TRK", t + "SPA.TRK"},      // two matches: left as typed, so opening fails
      {t + "none.trk", t + "none.trk"},
      {dir.path() + "/TRACKS/monza.trk", dir.path() + "/TRACKS/monza.trk"},  // folders as typed
  };
  for (const Case& c : cases) EXPECT_EQ(platform::resolve_dos_name(c.typed), c.found);
}

}  // namespace
