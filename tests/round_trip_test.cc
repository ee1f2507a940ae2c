// Decoding a well-formed track and encoding its dumps gives the track back,
// byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "decoder/track_reader.h"
#include "encoder/track_encoder.h"
#include "tests/dump_set.h"
#include "tests/track_builder.h"

namespace {

encoder::DumpFiles dumps_of(const std::string& track_file) {
  decoder::TrackReading reading = decoder::read_track(track_file, "t.trk");
  EXPECT_FALSE(reading.report.failure()) << *reading.report.failure();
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
    ASSERT_FALSE(e.report.failure()) << "seed " << seed << ": " << *e.report.failure();
    ASSERT_EQ(e.track.view(), track) << "seed " << seed;
    EXPECT_EQ(e.report.console().find("WARNING"), std::string::npos) << "seed " << seed;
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
      testing_support::largest_track(testing_support::Values::mixed_sign),
      TrackBuilder().widthtype(3).section(wallsubset(INT32_MIN, 2)).grass({INT32_MAX, -1, 0}),
  };
  for (const TrackBuilder& b : cases) {
    const std::string track = b.bytes();
    encoder::Encoding e = encoder::encode_track(dumps_of(track));
    ASSERT_FALSE(e.report.failure()) << *e.report.failure();
    EXPECT_EQ(e.track.view(), track);
  }
}

// The dumps a user leaves after editing: those of `edited`, with headrdat.txt
// and sctndat.txt as they were before the edit.
encoder::DumpFiles edited_dumps(const track::TrackImage& before, const track::TrackImage& edited) {
  track::TrackImage stale = edited;
  stale.header.word[5] = before.header.word[5];
  stale.header.word[6] = before.header.word[6];
  stale.sections = before.sections;
  encoder::DumpFiles files = std::move(testing_support::format_dumps(edited).files);
  testing_support::DumpSet old = testing_support::format_dumps(stale);
  files[0] = std::move(old.files[0]);
  files[1] = std::move(old.files[1]);
  return files;
}

// Random edits of record counts and grass rows: --recompute gives the track
// whose header words 5 and 6 and table are computed from the edited words,
// which is what the builder makes of them.
TEST(RoundTrip, RecomputeAfterRandomEdits) {
  int recomputed_tables = 0;
  for (uint32_t seed = 0; seed < 150; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const testing_support::TrackBuilder original = testing_support::random_track(seed);
    testing_support::TrackBuilder edited = original;
    for (testing_support::Wallsubset& w : edited.subsets()) {
      if (pick(0, 3) != 0) continue;
      if (!w.records.empty() && pick(0, 1) == 0) {
        w.records.resize(static_cast<std::size_t>(pick(0, static_cast<int>(w.records.size()) - 1)));
      } else {
        for (int n = pick(1, 2); n > 0; --n) w.records.push_back({pick(-9, 9), 1, 2, 3, 4});
      }
      w.fixed[12] = static_cast<int32_t>(w.records.size());
    }
    std::vector<int32_t>& grass = edited.grass_words();
    grass.resize(
        static_cast<std::size_t>(std::max(0, static_cast<int>(grass.size()) + pick(-7, 7))), -5);
    const track::TrackImage after = edited.image();
    if (after.walls.size() > track::kDecoderArrayLimit) continue;

    encoder::EncodeOptions recompute;
    recompute.recompute = true;
    encoder::Encoding e = encoder::encode_track(edited_dumps(original.image(), after), recompute);
    ASSERT_FALSE(e.report.failure()) << "seed " << seed << ": " << *e.report.failure();
    ASSERT_EQ(e.track.view(), edited.bytes()) << "seed " << seed;
    EXPECT_EQ(e.report.console().find("WARNING"), std::string::npos) << "seed " << seed;
    recomputed_tables += e.report.console().find("Recomputed ") != std::string::npos &&
                                 e.report.console().find(" trksectionptr entr") != std::string::npos
                             ? 1
                             : 0;
  }
  EXPECT_GT(recomputed_tables, 50);
}

// Tracks whose tables were scrambled by an earlier hand edit: their dumps,
// written by the Wallsubsets' record counts, rebuild them byte for byte
// with plain dravolt, and --recompute gives the track with the table that
// follows its Wallsubsets.
TEST(RoundTrip, ScrambledTablesRebuildAndAreMended) {
  int scrambled = 0;
  for (uint32_t seed = 0; seed < 150; ++seed) {
    std::mt19937 rng(seed);
    const testing_support::TrackBuilder builder = testing_support::random_track(seed);
    track::TrackImage image = builder.image();
    for (int32_t& entry : image.sections) {
      if (rng() % 3 == 0) entry = static_cast<int32_t>(rng() % 4000) - 1000;
    }
    const std::string track = testing_support::track_file_bytes(image);
    decoder::TrackReading reading = decoder::read_track(track, "t.trk");
    ASSERT_FALSE(reading.report.failure()) << "seed " << seed;
    testing_support::DumpSet dumps = testing_support::format_dumps(reading.image);
    scrambled += dumps.follows_sections ? 0 : 1;

    encoder::Encoding plain = encoder::encode_track(dumps.files);
    ASSERT_FALSE(plain.report.failure()) << "seed " << seed << ": " << *plain.report.failure();
    ASSERT_EQ(plain.track.view(), track) << "seed " << seed;

    encoder::EncodeOptions recompute;
    recompute.recompute = true;
    encoder::Encoding mended = encoder::encode_track(dumps.files, recompute);
    ASSERT_FALSE(mended.report.failure()) << "seed " << seed << ": " << *mended.report.failure();
    ASSERT_EQ(mended.track.view(), builder.bytes()) << "seed " << seed;
  }
  EXPECT_GT(scrambled, 100);
}

}  // namespace
