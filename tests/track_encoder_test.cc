#include "encoder/track_encoder.h"

#include <gtest/gtest.h>

#include "decoder/text_dump.h"
#include "tests/track_builder.h"

namespace {

encoder::DumpFiles demo_dumps() {
  const track::TrackImage image = testing_support::demo_track().image();
  encoder::DumpFiles files;
  std::size_t k = 0;
  for (const decoder::DumpPlan& p : decoder::dump_plans(track::decoder_counts(image.header))) {
    files[k++] = decoder::format_text_dump(p.kind, p.count, p.file_name, "t", image).text;
  }
  return files;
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
    encoder::Encoding e = encoder::encode_track(demo_dumps(), c.limit);
    ASSERT_TRUE(e.failure) << c.limit;
    EXPECT_EQ(*e.failure, c.failure);
    EXPECT_TRUE(e.track.empty());
  }
  EXPECT_FALSE(encoder::encode_track(demo_dumps(), 8 + 64 + 12 + 124).failure);
}

}  // namespace
