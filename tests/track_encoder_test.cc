/*
 * Encodes the demo track's dumps under limits one byte short of each array in turn, expecting that
 * array's message and an empty track, then under the full total, which must succeed.
 */
#include "encoder/track_encoder.h"

#include <gtest/gtest.h>

#include "tests/dump_set.h"
#include "tests/track_builder.h"

namespace {

encoder::DumpFiles demo_dumps() {
  return std::move(testing_support::format_dumps(testing_support::demo_track().image()).files);
}

TEST(EncodeTrack, MemoryExhaustedAtEachArrayGivesItsMessage) {
  const auto through = testing_support::array_bytes_through(testing_support::demo_track().image());
  struct Case {
    // With through[1] - 1 the trksectionptr array still fits and the elevation array lacks one
    // byte, so the message shows which array was refused.
    std::size_t limit;
    const char* failure;
  } cases[] = {
      {through[0] - 1, "Failed to allocate memory to trksectionptr array\n"},
      {through[1] - 1, "Failed to allocate memory to elevation array\n"},
      {through[2] - 1, "Failed to allocate memory to grass array\n"},
      {through[3] - 1, "Failed to allocate memory to walls array\n"},
  };
  for (const Case& c : cases) {
    encoder::Encoding e = encoder::encode_track(demo_dumps(), {}, c.limit);
    ASSERT_TRUE(e.report.failure()) << c.limit;
    EXPECT_EQ(*e.report.failure(), c.failure);
    EXPECT_TRUE(e.track.empty());
  }
  EXPECT_FALSE(encoder::encode_track(demo_dumps(), {}, through[3]).report.failure());
}

}  // namespace
