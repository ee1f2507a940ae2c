// The round trip through both programs: quobrin writes the five dumps the
// formatter gives in memory, and dravolt turns them back into the track,
// byte for byte. Run against the Windows builds too, it shows that their
// formatter and scanner agree with this build's.
#include <gtest/gtest.h>

#include "tests/dravolt_console.h"
#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::run_program;
using testing_support::ScratchDir;
using testing_support::TrackBuilder;

const std::string kCleanRebuild = testing_support::kDravoltBanner + testing_support::kOpenedDumps +
                                  testing_support::kTrackWritten;

TEST(RoundTripEndToEnd, TracksComeBackThroughBothPrograms) {
  std::vector<TrackBuilder> tracks = {
      TrackBuilder(),  // 68 bytes, every count 0
      testing_support::demo_track(),
      testing_support::largest_track(),
      TrackBuilder()
          .widthtype(3)
          .section(testing_support::wallsubset(INT32_MIN, 2, INT32_MAX - 10))
          .grass({INT32_MAX, -1, 0}),
  };
  int over_64k = 0;
  for (uint32_t seed = 0; seed < 12; ++seed) {
    tracks.push_back(testing_support::random_track(seed));
    over_64k += tracks.back().bytes().size() > 65535 ? 1 : 0;
  }
  EXPECT_GT(over_64k, 0);

  for (std::size_t k = 0; k < tracks.size(); ++k) {
    SCOPED_TRACE("track " + std::to_string(k));
    const std::string track = tracks[k].bytes();
    ScratchDir dir;
    dir.write("t.trk", track);
    auto decoded = run_program(QUOBRIN_PATH, {"t.trk"}, dir.path());
    ASSERT_EQ(decoded.status, 0) << decoded.out;
    EXPECT_EQ(decoded.out.find("WARNING"), std::string::npos) << decoded.out;
    const testing_support::DumpSet dumps = testing_support::format_dumps(tracks[k].image());
    for (std::size_t d = 0; d < dumps.files.size(); ++d) {
      EXPECT_EQ(dir.read(track::kDumps[d].file_name), dumps.files[d]->view())
          << track::kDumps[d].file_name;
    }
    // Not a line more than a clean run prints: no warning, and no note.
    auto encoded = run_program(DRAVOLT_PATH, {"--strict"}, dir.path());
    ASSERT_EQ(encoded.status, 0) << encoded.out;
    EXPECT_EQ(encoded.out, testing_support::on_console(kCleanRebuild));
    EXPECT_EQ(dir.read("newtrack.trk"), track);
  }
}

}  // namespace
