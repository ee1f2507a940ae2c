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
      {t + "none.trk", t + "none.trk"},
      {dir.path() + "/TRACKS/monza.trk", dir.path() + "/TRACKS/monza.trk"},  // folders as typed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::find_dos_name(c.typed).found, c.found);
    EXPECT_EQ(platform::find_dos_name(c.typed).collision, "");
  }
  // Two matches and no exact one: neither is taken.
  EXPECT_EQ(
      platform::find_dos_name(t + "SPA.TRK").collision,
      t + "SPA.TRK matches both " + t + "Spa.trk and " + t + "spa.TRK; rename one of them.\n");
}

}  // namespace
