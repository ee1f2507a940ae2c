/*
 * Checks a file lookup that ignores case against real files in a scratch folder, and a device-name
 * test against a table of strings. The lookup answers in two fields, the path found and a
 * collision message, and each typed path is checked for both.
 */
#include "base/dos_names.h"

#include <gtest/gtest.h>

#include "tests/scratch.h"

namespace {

TEST(DosNames, FoundUnderAnyCaseWhenExactlyOneEntryMatches) {
  testing_support::ScratchDir dir;
  dir.make_folder("Tracks");
  dir.write("Tracks/MONZA.TRK", "");
  dir.write("Tracks/Spa.trk", "");
  // This and Spa.trk stay two files only where the file system tells case apart; elsewhere the
  // second write lands on the first and the collision expected below cannot come about.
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

TEST(DosNames, DevicesUnderAnyCaseWithOrWithoutAnExtension) {
  // The part before the dot must match whole: COM10 is a plain name, and so is x.con, where the
  // device name is the extension. A superscript port digit counts both as one byte (B9) and in
  // UTF-8 (C2 B9).
  const struct {
    std::string name;
    bool device;
  } cases[] = {
      {"CON", true},         {"con.3do", true},       {"Prn", true},          {"aux.", true},
      {"NUL.txt", true},     {"COM1", true},          {"com9.x", true},       {"COM0", true},
      {"lpt0.3do", true},    {"LPT9", true},          {"CONIN$", true},       {"conout$.txt", true},
      {"Clock$", true},      {"COM\xB9", true},       {"lpt\xB2.3do", true},  {"LPT\xB3", true},
      {"COM\xC2\xB9", true}, {"Lpt\xC2\xB2.x", true}, {"COM\xC2\xB3", true},  {"COM10", false},
      {"COM", false},        {"LPT.3do", false},      {"console.3do", false}, {"CONIN", false},
      {"CLOCK", false},      {"COM\xB4", false},      {"COM\xC2\xB4", false}, {"COM\xC2", false},
      {"COMA", false},       {"x.con", false},        {"NULL", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::is_dos_device(c.name), c.device) << c.name;
}

}  // namespace
