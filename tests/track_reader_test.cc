/*
 * Builds track files in memory, whole, cut or with altered header words, and checks the image,
 * console text and failure that the decoder returns. The header's counts size the arrays, so a
 * count that cannot be held fails with an allocation message before the length check can speak. A
 * file that ends early, or whose header words do not add up to whole words, fails with the length
 * warning. The local read_track gives the string's own size as the file length, while
 * LengthFailureNamesBothLengths calls the decoder itself to give another length or none.
 */
#include "decoder/track_reader.h"

#include <gtest/gtest.h>

#include "tests/track_builder.h"

namespace {

using testing_support::TrackBuilder;
using testing_support::wallsubset;

// A track held whole in memory: its bytes are the whole file.
decoder::TrackReading read_track(std::string_view file, std::string_view name,
                                 std::size_t memory_limit = track::kNoMemoryLimit) {
  // A cut string therefore counts as a file that really is that short, not as the read part of a
  // longer one.
  return decoder::read_track(file, name, memory_limit, std::ssize(file));
}

const std::string kLengthWarning =
    "WARNING:\nFile length checksum error. DATA READ IS INCORRECT.\n";

TEST(ReadTrack, WellFormedTrackReadsBackItsImage) {
  TrackBuilder b = testing_support::demo_track();
  decoder::TrackReading r = read_track(b.bytes(), "demo.trk");
  // The streamed message is evaluated only when the assertion fails, so the failure is
  // dereferenced only when there is one.
  ASSERT_FALSE(r.report.failure()) << *r.report.failure();
  track::TrackImage want = b.image();
  EXPECT_EQ(r.image.header.word, want.header.word);
  EXPECT_EQ(r.image.sections, want.sections);
  EXPECT_EQ(r.image.elevation, want.elevation);
  EXPECT_EQ(r.image.grass, want.grass);
  EXPECT_EQ(r.image.walls, want.walls);
  EXPECT_EQ(r.report.console(), testing_support::kDemoReading);
}

TEST(ReadTrack, EveryCutOfAWellFormedFileFailsTheLengthCheck) {
  const std::string file = testing_support::demo_track().bytes();
  // The demo is 276 bytes: lengths 0 to 67 cut inside the 17-word header, 68 to 275 at or after
  // its end.
  for (std::size_t len = 0; len < file.size(); ++len) {
    decoder::TrackReading r = read_track(file.substr(0, len), "t");
    ASSERT_TRUE(r.report.failure()) << "cut at " << len;
    // Inside the header the counts come from repeated words and may not be
    // holdable; once the header is whole, the length check catches the cut.
    if (len >= 68) {
      EXPECT_EQ(r.report.failure()->substr(0, kLengthWarning.size()), kLengthWarning)
          << "cut at " << len;
    }
  }
  // Surplus bytes are accepted, though the length passed in is then 11 more than the header
  // describes.
  EXPECT_FALSE(read_track(file + "extra bytes", "t").report.failure());
}

TEST(ReadTrack, HeadersThatCannotBeHeldOrDoNotAddUp) {
  // Elevation takes sections x Widthtype x 8 words, so 3000 x 1 x 8 = 24000 is too many while 3000
  // pointers still fit. A walls length of 4 x 16380 bytes is 16380 words. A grass length of 10
  // gives 10 / 4 = 2 words, so reading stops at byte 76 where 78 are described. A walls length of
  // 56 asks for 14 words where the Wallsubset has 13.
  struct Case {
    const char* name;
    TrackBuilder track;
    const char* failure;  // start of the failure message
  } cases[] = {
      {"16,380 sections", TrackBuilder().header_word(4, 16380),
       "Failed to allocate memory to trksectionptr data\n"},
      {"elevation over the limit", TrackBuilder().header_word(4, 3000).header_word(3, 1),
       "Failed to allocate memory to elevation data.\n"},
      {"grass length -12 wraps to 65,533", TrackBuilder().header_word(5, -12),
       "Failed to allocate memory to Grass data.\n"},
      {"walls length over the limit", TrackBuilder().header_word(6, 4 * 16380),
       "Failed to allocate memory to WALLS data.\n"},
      {"grass length not a multiple of 4", TrackBuilder().grass({1, 2, 3}).header_word(5, 10),
       "WARNING:\n"},
      {"header word 6 too large", TrackBuilder().section(wallsubset(1, 0)).header_word(6, 56),
       "WARNING:\n"},
      // -1 + 53 is 52 as the checksum adds them, yet neither is whole words.
      {"header words 5 and 6 not whole words, adding up",
       TrackBuilder().section(wallsubset(1, 0)).header_word(5, -1).header_word(6, 53),
       "WARNING:\n"},
  };
  for (Case& c : cases) {
    decoder::TrackReading r = read_track(c.track.bytes(), "t");
    ASSERT_TRUE(r.report.failure()) << c.name;
    // The length warning goes on with its figures, and allocation_failure can add a line on the
    // block's limit, so the whole text is not compared.
    EXPECT_EQ(r.report.failure()->substr(0, std::string(c.failure).size()), c.failure) << c.name;
  }
}

TEST(ReadTrack, FileShortByAMultipleOf65536Fails) {
  // 128,068 bytes described; cut by 65,536 the 16-bit checksum still matches
  // the read position, and the missing words would repeat the last one read.
  const std::string file = TrackBuilder()
                               .grass(std::vector<int32_t>(16000, 7))
                               .extra_walls(std::vector<int32_t>(16000, 9))
                               .bytes();
  // 68 + 16000 x 4 + 16000 x 4. Two blocks are needed because one block cannot hold enough words
  // to pass 65,536 bytes.
  ASSERT_EQ(file.size(), 128068u);
  decoder::TrackReading r = read_track(file.substr(0, file.size() - 65536), "t");
  ASSERT_TRUE(r.report.failure());
  // Both positions print as 0xF444, since 128068 - 65536 = 62532, so only the last line shows what
  // is missing.
  EXPECT_EQ(*r.report.failure(),
            kLengthWarning +
                "Checksum for position of EOF is = 0xF444 bytes  \n"
                "   while the file pointer is at 0xF444 bytes at the end of the "
                "file read.\n"
                "The file is 62532 bytes long, but its header describes 128068 "
                "bytes. No text file was written.\n");
}

TEST(ReadTrack, LengthWarningFigures) {
  // Widthtype 3, 10 sections, grass 36, walls 520: 1,624 bytes, cut to 1,600.
  TrackBuilder b;
  b.widthtype(3).grass(std::vector<int32_t>(9, 4));
  for (int s = 0; s < 10; ++s) b.section(wallsubset(s, 0));
  const std::string file = b.bytes();
  // 68 for the header, 10 x 4 for the pointers, 3 x 10 x 32 = 960 for the elevation, 36 for the
  // grass and 10 x 52 for the walls.
  ASSERT_EQ(file.size(), 1624u);
  decoder::TrackReading full = read_track(file, "t");
  EXPECT_FALSE(full.report.failure());
  // The elevation line divides its word count by 24, which gives the section count here because 3
  // x 8 is 24; at Widthtype 1 the 80 words would print as 3 sections.
  EXPECT_NE(full.report.console().find("Track Widthtype= 3. \nTracksection has 10 pointers.\n"
                                       "ELEVATION data len is :240 long bytes or 10 sections.\n"
                                       "GRASS data len is 0x9 or 9 long bytes.\n"
                                       "WALLS Data len is 0x82 or 130 long bytes.\n"),
            std::string::npos);
  decoder::TrackReading cut = read_track(file.substr(0, 1600), "t");
  EXPECT_EQ(*cut.report.failure(),
            kLengthWarning +
                "Checksum for position of EOF is = 0x658 bytes  \n"
                "   while the file pointer is at 0x640 bytes at the end of the "
                "file read.\n"
                "The file is 1600 bytes long, but its header describes 1624 "
                "bytes. No text file was written.\n");
  // With nothing read, the described length is the header alone, 68 bytes or 0x44.
  decoder::TrackReading empty = read_track("", "t");
  EXPECT_NE(empty.report.failure()->find("= 0x44 bytes"), std::string::npos);
  EXPECT_NE(empty.report.failure()->find("at 0x0 bytes"), std::string::npos);
}

// The length check's last line gives the lengths in full: the file's as the
// file system tells it, and the header's.
TEST(ReadTrack, LengthFailureNamesBothLengths) {
  const std::string demo = testing_support::demo_track().bytes();  // 276 bytes
  // Cut to 78 bytes below, this file is exactly as long as described, so the message has to name
  // the header word instead of a short file.
  const std::string grass_of_10 = TrackBuilder().grass({1, 2, 3}).header_word(5, 10).bytes();
  // Grass takes -1 / 4 = 0 words and walls 53 / 4 = 13 words, or 52 bytes, so the read position
  // agrees with the checksum and only the multiple-of-4 rule catches it.
  const std::string adding_up =
      TrackBuilder().section(wallsubset(1, 0)).header_word(5, -1).header_word(6, 53).bytes();
  struct Case {
    const char* name;
    std::string file;
    // Without a value the file's length is unknown, and the message can give only the header's
    // figure.
    std::optional<int64_t> length;
    const char* line;
  } cases[] = {
      {"cut short", demo.substr(0, 100), 100,
       "The file is 100 bytes long, but its header describes 276 bytes. No text file was "
       "written.\n"},
      {"only the read part of a longer file in memory", demo.substr(0, 100), 70000,
       "The file is 70000 bytes long, but its header describes 276 bytes. No text file was "
       "written.\n"},
      {"header word 5 not whole words, length as described", grass_of_10.substr(0, 78), 78,
       "Header word 5 or 6 is not a multiple of 4. No text file was written.\n"},
      {"header words 5 and 6 not whole words, read whole from a pipe", adding_up, std::nullopt,
       "Header word 5 or 6 is not a multiple of 4. No text file was written.\n"},
      {"a device or pipe", demo.substr(0, 100), std::nullopt,
       "The file is shorter than its header describes (276 bytes). No text file was "
       "written.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    decoder::TrackReading r = decoder::read_track(c.file, "t", track::kNoMemoryLimit, c.length);
    ASSERT_TRUE(r.report.failure());
    EXPECT_TRUE(r.report.failure()->starts_with(kLengthWarning));
    // Matching the end of the position sentence too proves that the expected line follows it
    // directly and is the last one.
    EXPECT_TRUE(r.report.failure()->ends_with(std::string(" bytes at the end of the file read.\n") +
                                              c.line))
        << *r.report.failure();
  }
}

TEST(ReadTrack, ShortWordKeepsTheBufferHighBytes) {
  // Header word 0 is 0x11223344; the file then ends with two bytes 0xAA 0xBB,
  // so word 1 becomes 0x1122BBAA and every later word repeats it.
  std::string file = "\x44\x33\x22\x11\xAA\xBB";
  decoder::TrackReading r = read_track(file, "t");
  // The header words stay in the image although the read fails.
  EXPECT_EQ(r.image.header.word[0], 0x11223344);
  // The two bytes replace the low half of the buffer, 0xAA lowest, and 0x1122 remains from word 0.
  EXPECT_EQ(r.image.header.word[1], 0x1122BBAA);
  EXPECT_EQ(r.image.header.word[16], 0x1122BBAA);
  EXPECT_TRUE(r.report.failure());  // the counts come from those words and cannot be held
}

TEST(ReadTrack, ArraysBeyondTheMemoryLimitFailWithTheirMessage) {
  const TrackBuilder demo = testing_support::demo_track();
  const std::string file = demo.bytes();
  // Running totals in the order the arrays are had: trksectionptr, elevation, grass, walls.
  const auto through = testing_support::array_bytes_through(demo.image());
  struct Case {
    std::size_t limit;
    const char* failure;
  } cases[] = {
      {through[0] - 1, "Failed to allocate memory to trksectionptr data\n"},
      {through[1] - 1, "Failed to allocate memory to elevation data.\n"},
      {through[2] - 1, "Failed to allocate memory to Grass data.\n"},
      {through[3] - 1, "Failed to allocate memory to WALLS data.\n"},
  };
  for (const Case& c : cases) {
    decoder::TrackReading r = read_track(file, "t", c.limit);
    ASSERT_TRUE(r.report.failure());
    // The demo's blocks are within the array limit, so no line about it follows and the whole
    // message can be compared.
    EXPECT_EQ(*r.report.failure(), c.failure);
  }
  // The limit is inclusive: exactly the total of the four arrays is enough.
  EXPECT_FALSE(read_track(file, "t", through[3]).report.failure());
}

}  // namespace
