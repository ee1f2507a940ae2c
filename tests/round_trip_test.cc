// Decoding a well-formed track and encoding its dumps gives the track back,
// byte for byte.
#include <gtest/gtest.h>

#include "decoder/track_reader.h"
#include "encoder/track_encoder.h"
#include "tests/dump_set.h"
#include "tests/track_builder.h"

namespace {

encoder::DumpFiles dumps_of(const std::string& track_file) {
  decoder::TrackReading reading = decoder::read_track(track_file, "t.trk");
  EXPECT_FALSE(reading.failure) << *reading.failure;
  testing_support::DumpSet dumps = testing_support::format_dumps(reading.image);
  EXPECT_TRUE(dumps.follows_sections);
  return std::move(dumps.files);
}

TEST(RoundTrip, GeneratedTracksComeBackByteForByte) {
  int over_64k = 0;
  for (uint32_t seed = 0; seed < 400; ++seed) {
    const std::string track = testing_support::random_track(seed).bytes();
    over_64k += track.size() > 65535 ? 1 : 0;
    encoder::Encoding e = encoder::encode_track(dumps_of(track));
    ASSERT_FALSE(e.failure) << "seed " << seed << ": " << *e.failure;
    ASSERT_EQ(e.track.view(), track) << "seed " << seed;
    EXPECT_EQ(e.progress.find("WARNING"), std::string::npos) << "seed " << seed;
  }
  EXPECT_GT(over_64k, 10);
}

TEST(RoundTrip, EdgeTracks) {
  using testing_support::TrackBuilder;
  using testing_support::wallsubset;
  const TrackBuilder cases[] = {
      TrackBuilder(),  // 68 bytes, every count 0
      testing_support::demo_track(),
      testing_support::largest_track(),
      TrackBuilder().widthtype(3).section(wallsubset(INT32_MIN, 2)).grass({INT32_MAX, -1, 0}),
  };
  for (const TrackBuilder& b : cases) {
    const std::string track = b.bytes();
    encoder::Encoding e = encoder::encode_track(dumps_of(track));
    ASSERT_FALSE(e.failure) << *e.failure;
    EXPECT_EQ(e.track.view(), track);
  }
}

}  // namespace
