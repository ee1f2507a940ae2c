#include "os/explorer_launch.h"

#include <gtest/gtest.h>

namespace {

// The folder that a track dropped onto quobrin.exe is decoded into.
TEST(ExplorerLaunch, TheFolderHoldingATrack) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"a.trk", ""},
      {"tracks/a.trk", "tracks"},
      {"/home/me/tracks/a.trk", "/home/me/tracks"},
      {"/a.trk", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::folder_holding(c.path), c.folder) << c.path;
}

// Never outside Windows, so no run there waits for Enter.
TEST(ExplorerLaunch, NoStartFromExplorerOutsideWindows) {
  EXPECT_FALSE(platform::started_from_explorer());
}

}  // namespace
