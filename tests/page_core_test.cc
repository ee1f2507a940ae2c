// The page's binding of the cores (web/page_core.cc), run natively: what the
// page offers as downloads must be what the programs would write.
#include "web/page_core.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "tests/track_builder.h"

namespace {

struct RunDeleter {
  void operator()(Run* run) const { page_free(run); }
};
using RunPtr = std::unique_ptr<Run, RunDeleter>;

std::string output(const RunPtr& run, int k) {
  return std::string(page_output(run.get(), k), page_output_size(run.get(), k));
}

TEST(PageCore, DecodedDumpsRebuildTheTrack) {
  const std::string track = testing_support::demo_track().bytes();
  RunPtr decoded(page_decode(track.data(), track.size(), "demo.trk"));
  ASSERT_EQ(page_status(decoded.get()), 0) << output(decoded, 0);
  std::array<std::string, 5> dumps;
  std::array<const char*, 5> data;
  std::array<std::size_t, 5> sizes;
  for (std::size_t k = 0; k < dumps.size(); ++k) {
    dumps[k] = output(decoded, static_cast<int>(k) + 1);
    data[k] = dumps[k].data();
    sizes[k] = dumps[k].size();
  }
  RunPtr encoded(page_encode(data.data(), sizes.data(), 0));
  EXPECT_EQ(page_status(encoded.get()), 0) << output(encoded, 0);
  EXPECT_EQ(output(encoded, 1), track);
}

// tavmerk's 28 bytes go over the start of the packed file; the rest of it
// stays, and a file shorter than 28 bytes, or none, becomes those 28 bytes.
TEST(PageCore, PatchKeepsTheRestOfThePackedFile) {
  const std::string header = "packed.3do\n1\n2\n3\nx\n4\n5\nABCDEFGH";
  const std::string block("\1\0\0\0\2\0\0\0\3\0\0\0\4\0\0\0\5\0\0\0ABCDEFGH", 28);
  const std::string long_file = std::string(28, 'p') + "the rest of the packed file";
  struct Case {
    const char* name;
    const char* packed;  // null for no packed file
    std::size_t size;
    std::string patched;
  } cases[] = {
      {"longer than 28 bytes", long_file.data(), long_file.size(), block + long_file.substr(28)},
      {"shorter than 28 bytes", "short", 5, block},
      {"none", nullptr, 0, block},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunPtr run(page_patch(header.data(), header.size(), c.packed, c.size));
    EXPECT_EQ(page_status(run.get()), 0) << output(run, 0);
    EXPECT_EQ(output(run, 1), c.patched);
    EXPECT_EQ(output(run, 2), "packed.3do");
  }
}

}  // namespace
