#include "encoder/track_encoder.h"

#include <gtest/gtest.h>

#include "tests/dump_set.h"
#include "tests/track_builder.h"

namespace {

encoder::DumpFiles demo_dumps() {
  return std::move(testing_support::format_dumps(testing_support::demo_track().image()).files);
}

TEST(EncodeTrack, MemoryExhaustedAtEachArrayGivesItsMessage) {
  struct Case {
    std::size_t limit;
    const char* failure;
  } cases[] = {
      {7, "Failed to allocate memory to trksectionptr array\n"},
      {8 + 63, "Failed to allocate memory to elevation array\n"},
      {8 + 64 + 11, "Failed to allocate memory to grass array\n"},
      {8 + 64 + 12 + 123, "Failed to allocate memory to walls array\n"},
  };
  for (const Case& c : cases) {
    encoder::Encoding e = encoder::encode_track(demo_dumps(), {}, c.limit);
    ASSERT_TRUE(e.report.failure) << c.limit;
    EXPECT_EQ(*e.report.failure, c.failure);
    EXPECT_TRUE(e.track.empty());
  }
  EXPECT_FALSE(encoder::encode_track(demo_dumps(), {}, 8 + 64 + 12 + 124).report.failure);
}

}  // namespace
