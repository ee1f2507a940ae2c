// quobrin end to end: the built program in a fresh folder, its console
// bytes, the files it leaves and its exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/scratch.h"
#include "tests/track_builder.h"

namespace {

using testing_support::crlf;
using testing_support::on_console;
using testing_support::run_program;
using testing_support::ScratchDir;
using testing_support::TrackBuilder;
using testing_support::wallsubset;

const std::string kBanner =
    "Copyright (c) 2026 the Quobrin authors. Licensed under the MIT licence.\n"
    "Quobrin - track decoder by the Quobrin authors, 2026. Version: 1.0F Release.\n"
    "Free to use, copy, modify and sell, keeping this notice; no warranty.\n\n";

using testing_support::kDemoReading;

const std::string kDemoDumpLines =
    "Opening headrdat.txt....Writing header data...done\n"
    "Opening sctndat.txt....Writing sctn pointer data...done\n"
    "Opening elevdat.txt....Writing elevation data..done\n"
    "Opening grassdat.txt....Writing grass data...done\n"
    "Opening wallsdat.txt....Writing Wall data.....done\n";

const char* const kDumpNames[] = {"headrdat.txt", "sctndat.txt", "elevdat.txt", "grassdat.txt",
                                  "wallsdat.txt"};

const std::pair<const char*, const char*> kDemoDumps[] = {
    {"headrdat.txt",
     "Quobrin version 1.0F Release\n"
     "Data headrdat.txt for demo.trk. Release copy.\n"
     "Refer to txt file for meaning of values.\n"
     " 000 0000000001\n 001 -0000000002\n 002 0000000300\n 003 0000000001\n"
     " 004 0000000002\n 005 0000000012\n 006 0000000124\n 007 0000000000\n"
     " 008 0000000000\n 009 0000000000\n 010 0000000000\n 011 0000000000\n"
     " 012 0000000000\n 013 0000000000\n 014 0000000000\n 015 0000000000\n"
     " 016 0000000000\n"},
    {"sctndat.txt",
     "Quobrin version 1.0F Release\n"
     "Data sctndat.txt for demo.trk. Release copy.\n"
     "Byteoffset position of walldatsubsets .\n"
     "000 0000000000\n001 0000000072\n"},
    {"elevdat.txt",
     "Quobrin version 1.0F Release\n"
     "Data elevdat.txt for demo.trk. Release copy.\n"
     "Refer to txt file for meaning of values.\n"
     "0000000000 0000000001 -0000000002 0000000300 0000000004 0000000005 0000000006 "
     "0000000007 0000000008 \n"
     "0000000001 0000000009 0000000010 0000000011 0000000012 0000000013 0000000014 "
     "0000000015 0000000016 \n"},
    {"grassdat.txt",
     "Quobrin version 1.0F Release\n"
     "Data grassdat.txt for demo.trk. Release copy.\n"
     "Ref#, At Start, At End, Surface type.\n"
     "000 0000000005 0000000040 0000000002 \n"},
    {"wallsdat.txt",
     "Quobrin version 1.0F Release\n"
     "Data wallsdat.txt for demo.trk. Release copy.\n"
     "Refer to txt file for meaning of values.\n"
     "\n"
     "Wallsubset#0\n"
     "0000000007 0000000001 -0000000002 \n"
     "0000000300 0000000000 0000000000 0000000000 0000000000 0000000000 \n"
     "0000000000 0000000000 0000000000 0000000001 \n"
     "0000000010 0000000020 0000000030 0000000040 0000000050 \n"
     "\n"
     "Wallsubset#1\n"
     "0000000008 0000000000 0000000000 \n"
     "0000000000 0000000000 0000000000 0000000000 0000000000 0000000000 \n"
     "0000000000 0000000000 0000000000 0000000000 \n"},
};

std::string read_source_file(const std::string& relative) {
  std::ifstream f(std::string(SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

testing_support::RunResult quobrin(const ScratchDir& dir, std::vector<std::string> args,
                                   const testing_support::RunLimits& limits = {}) {
  return run_program(QUOBRIN_PATH, args, dir.path(), limits);
}

TEST(Quobrin, WorkedExampleGivesItsFiveDumps) {
  ScratchDir dir;
  dir.write("demo.trk", testing_support::demo_track().bytes());
  auto r = quobrin(dir, {"demo.trk"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, on_console(kBanner + kDemoReading + kDemoDumpLines));
  EXPECT_EQ(r.err, "");
  for (auto [name, text] : kDemoDumps) EXPECT_EQ(dir.read(name), crlf(text)) << name;
  EXPECT_EQ(dir.entries().size(), 6u);  // the track and its five dumps, no temporary files

  // A second run replaces the five files with the same content.
  EXPECT_EQ(quobrin(dir, {"demo.trk"}).out, r.out);
  for (auto [name, text] : kDemoDumps) EXPECT_EQ(dir.read(name), crlf(text)) << name;
}

TEST(Quobrin, ShippedDemoTrackIsTheWorkedExample) {
  // The words of examples/demo.trk, packed here by hand: a fixture that does
  // not come from the track library.
  const int32_t words[] = {
      1, -2, 300, 1,   2, 12, 124, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0,       // header
      0, 72,                                                                  // trksectionptr table
      1, -2, 300, 4,   5, 6,  7,   8, 9, 10, 11, 12, 13, 14, 15, 16,          // elevation
      5, 40, 2,                                                               // grass
      7, 1,  -2,  300, 0, 0,  0,   0, 0, 0,  0,  0,  1,  10, 20, 30, 40, 50,  // Wallsubset 0
      8, 0,  0,   0,   0, 0,  0,   0, 0, 0,  0,  0,  0,                       // Wallsubset 1
  };
  std::string bytes;
  for (int32_t w : words) {
    for (int shift = 0; shift < 32; shift += 8) {
      bytes += static_cast<char>((static_cast<uint32_t>(w) >> shift) & 0xFF);
    }
  }
  EXPECT_EQ(read_source_file("examples/demo.trk"), bytes);
  EXPECT_EQ(testing_support::demo_track().bytes(), bytes);
}

// Runs that end before any dump is written: console after the banner, status 1.
struct EarlyFailure {
  const char* name;
  std::string track;  // contents of t.trk, or "" for no file
  std::vector<std::string> args;
  std::string console;                   // expected whole console, "\n" line ends
  const char* not_under_wine = nullptr;  // why the case has no Windows form
};

std::vector<EarlyFailure> early_failures() {
  return {
      {"no argument", "", {}, "No file defined. Format is: quobrin [trackname].trk/n\n"},
      {"missing track file", "", {"none.trk"}, kBanner + "Can not open none.trk. \n"},
      {"folder as track file", "", {"."}, kBanner + "Can not open .. \n"},
      {"too many sections",
       TrackBuilder().header_word(4, 16380).bytes(),
       {"t.trk"},
       kBanner + "Reading Header data for: t.trk. \nTrack Widthtype= 1. \n"
                 "Failed to allocate memory to trksectionptr data\n"
                 "The trksectionptr table holds 16380 words; a block holds at most 16379.\n"},
      {"cut short",
       TrackBuilder().section(wallsubset(1, 0)).bytes().substr(0, 100),
       {"t.trk"},
       kBanner + "Reading Header data for: t.trk. \nTrack Widthtype= 1. \n"
                 "Tracksection has 1 pointers.\n"
                 "ELEVATION data len is :8 long bytes or 0 sections.\n"
                 "GRASS data len is 0x0 or 0 long bytes.\n"
                 "WALLS Data len is 0xD or 13 long bytes.\n"
                 "WARNING:\nFile length checksum error. DATA READ IS INCORRECT.\n"
                 "Checksum for position of EOF is = 0x9C bytes  \n"
                 "   while the file pointer is at 0x64 bytes at the end of the file read.\n"
                 "The file is 100 bytes long, but its header describes 156 bytes. No text file "
                 "was written.\n"},
      {"grass length not whole words",
       TrackBuilder().grass({1, 2, 3}).header_word(5, 10).bytes().substr(0, 78),
       {"t.trk"},
       kBanner + "Reading Header data for: t.trk. \nTrack Widthtype= 1. \n"
                 "Tracksection has 0 pointers.\n"
                 "ELEVATION data len is :0 long bytes or 0 sections.\n"
                 "GRASS data len is 0x2 or 2 long bytes.\n"
                 "WALLS Data len is 0x0 or 0 long bytes.\n"
                 "WARNING:\nFile length checksum error. DATA READ IS INCORRECT.\n"
                 "Checksum for position of EOF is = 0x4E bytes  \n"
                 "   while the file pointer is at 0x4C bytes at the end of the file read.\n"
                 "Header word 5 or 6 is not a multiple of 4. No text file was written.\n"},
      {"a device, whose length the file system does not give",
       "",
       {"/dev/null"},
       kBanner + "Reading Header data for: /dev/null. \nTrack Widthtype= 0. \n"
                 "Tracksection has 0 pointers.\n"
                 "ELEVATION data len is :0 long bytes or 0 sections.\n"
                 "GRASS data len is 0x0 or 0 long bytes.\n"
                 "WALLS Data len is 0x0 or 0 long bytes.\n"
                 "WARNING:\nFile length checksum error. DATA READ IS INCORRECT.\n"
                 "Checksum for position of EOF is = 0x44 bytes  \n"
                 "   while the file pointer is at 0x0 bytes at the end of the file read.\n"
                 "The file is shorter than its header describes (68 bytes). No text file was "
                 "written.\n",
       "Windows has no /dev/null"},
  };
}

void PrintTo(const EarlyFailure& c, std::ostream* os) {
  *os << c.name;
}

class QuobrinFailure : public testing::TestWithParam<EarlyFailure> {};

TEST_P(QuobrinFailure, BeforeTheDumps) {
  const EarlyFailure& c = GetParam();
  if (c.not_under_wine != nullptr && testing_support::under_wine()) {
    GTEST_SKIP() << "Not run under wine: " << c.not_under_wine;
  }
  ScratchDir dir;
  if (!c.track.empty()) dir.write("t.trk", c.track);
  dir.write("wallsdat.txt", "earlier dump");
  auto r = quobrin(dir, c.args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, on_console(c.console));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("wallsdat.txt"), "earlier dump");
  EXPECT_EQ(dir.entries().size(), c.track.empty() ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Quobrin, QuobrinFailure, testing::ValuesIn(early_failures()),
                         [](const testing::TestParamInfo<EarlyFailure>& instance) {
                           return testing_support::test_name(instance.param.name);
                         });

TEST(Quobrin, DumpThatCannotBeOpenedEndsTheRunAndKeepsTheEarlierFive) {
  for (const char* blocked : kDumpNames) {
    SCOPED_TRACE(blocked);
    ScratchDir dir;
    dir.write("demo.trk", testing_support::demo_track().bytes());
    for (const char* name : kDumpNames) dir.write(name, std::string("earlier ") + name);
    ::unlink(dir.file(blocked).c_str());
    dir.make_folder(blocked);
    auto r = quobrin(dir, {"demo.trk"});
    EXPECT_EQ(r.status, 1);
    std::string lines =
        kDemoDumpLines.substr(0, kDemoDumpLines.find(std::string("Opening ") + blocked));
    EXPECT_EQ(r.out,
              on_console(kBanner + kDemoReading + lines + "Can not open " + blocked + ". \n"));
    for (const char* name : kDumpNames) {
      if (name != blocked) {
        EXPECT_EQ(dir.read(name), std::string("earlier ") + name);
      }
    }
    EXPECT_EQ(dir.entries().size(), 6u);
  }
}

// Run as an unprivileged user when the tests run as root, who may write any file.
TEST(Quobrin, ReadOnlyDumpCannotBeOpened) {
  ScratchDir dir;
  dir.write("demo.trk", testing_support::demo_track().bytes());
  dir.write("headrdat.txt", "kept");
  ::chmod(dir.file("headrdat.txt").c_str(), 0444);
  testing_support::RunLimits limits;
  if (::geteuid() == 0) {
    if (testing_support::under_wine()) {
      GTEST_SKIP() << "Not run under wine as root: the wine folder is root's, so wine can not "
                      "run as another user";
    }
    limits.unprivileged = true;
    testing_support::unprivileged_folder(dir.path());
  }
  auto r = quobrin(dir, {"demo.trk"}, limits);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, on_console(kBanner + kDemoReading + "Can not open headrdat.txt. \n"));
  EXPECT_EQ(dir.read("headrdat.txt"), "kept");
}

TEST(Quobrin, WriteFailureKeepsTheEarlierDumpAndLeavesNoTemporary) {
  // A file size limit below the walls dump makes only its write fail.
  ScratchDir dir;
  dir.write("demo.trk", testing_support::demo_track().bytes());
  dir.write("wallsdat.txt", "earlier dump");
  testing_support::RunLimits limits;
  limits.file_size_limit = 500;
  auto r = quobrin(dir, {"demo.trk"}, limits);
  EXPECT_EQ(r.status, 1);
  std::string lines = kDemoDumpLines.substr(0, kDemoDumpLines.find("Opening wallsdat"));
  EXPECT_EQ(r.out, on_console(kBanner + kDemoReading + lines +
                              "Opening wallsdat.txt....Writing Wall data.....\n"
                              "Can not write wallsdat.txt. \n"));
  EXPECT_EQ(dir.read("wallsdat.txt"), "earlier dump");
  EXPECT_EQ(dir.entries().size(), 2u);  // none of the five is put in place
}

// Walls that do not follow the table (a track broken by an earlier hand
// edit) are dumped by their record counts, as dravolt reads them: plain
// dravolt rebuilds the track byte for byte, --recompute mends its table.
TEST(Quobrin, WallsThatDoNotFollowTheTableAreWrittenAsDravoltReadsThem) {
  struct Case {
    const char* name;
    std::vector<int32_t> table;
    std::vector<int32_t> extra_walls;  // words after the last Wallsubset
    const char* dots;
  } cases[] = {
      {"entry pointing into the first Wallsubset", {0, 4}, {}, ".."},
      // 3 / 4 is 0, but only the byte offset itself follows the table.
      {"entry 3 bytes into the first Wallsubset", {3, 52}, {}, ".."},
      {"entries swapped", {52, 0}, {}, ".."},
      {"words after the last Wallsubset", {0, 52}, {7, 7}, ".."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    TrackBuilder b = TrackBuilder().section(wallsubset(3, 0)).section(wallsubset(4, 1));
    track::TrackImage im = b.extra_walls(c.extra_walls).image();
    im.sections.assign(c.table.begin(), c.table.end());
    const std::string track = testing_support::track_file_bytes(im);
    dir.write("t.trk", track);
    auto r = quobrin(dir, {"t.trk"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.ends_with(
        on_console(std::string("Opening wallsdat.txt....Writing Wall data...") + c.dots + "done\n" +
                   "WARNING: wallsdat.txt does not follow the trksectionptr table.\n")))
        << r.out;
    const std::string walls = dir.read("wallsdat.txt");
    EXPECT_NE(walls.find(crlf("\nWallsubset#1\n0000000004 ")), std::string::npos) << walls;
    if (!c.extra_walls.empty()) {
      EXPECT_TRUE(walls.ends_with(crlf("0000000007 0000000007 \n"))) << walls;
      continue;  // the record counts do not cover the walls words
    }

    auto plain = run_program(DRAVOLT_PATH, {}, dir.path());
    EXPECT_EQ(plain.status, 0);
    EXPECT_NE(plain.out.find("WARNING: sctndat.txt:"), std::string::npos) << plain.out;
    EXPECT_EQ(dir.read("newtrack.trk"), track);
    auto mended = run_program(DRAVOLT_PATH, {"-r"}, dir.path());
    EXPECT_EQ(mended.status, 0);
    EXPECT_EQ(dir.read("newtrack.trk"), b.bytes());
  }
}

// Tracks that pass the length check but hold more than the dumps can carry:
// counts that wrap in 16 bits, bytes after the walls data. The dumps are
// still written, status 0, and the warnings stand before the Closing line.
// A wrapped count says "will not rebuild" exactly when dravolt refuses the
// dumps; otherwise dravolt rebuilds the bytes the dumps hold.
TEST(Quobrin, WarnsOfWhatTheDumpsLeaveOut) {
  const std::string demo = testing_support::demo_track().bytes();
  const std::vector<int32_t> twelve_grass_words(12, 7);
  struct Case {
    const char* name;
    std::string track;
    std::string warnings;
    std::string rebuilt;  // newtrack.trk from the dumps; empty when dravolt refuses them
  } cases[] = {
      {"bytes after the walls data", demo + "xyz",
       "WARNING: 3 bytes after the walls data are not in the text files.\n", demo},
      // 8 x 2 x 8193 = 131,088 words, 16 of them read; the rest lies beyond
      // what the decoder reads, so the file's length comes from the file system.
      {"elevation count above 16 bits",
       TrackBuilder().widthtype(8193).section(wallsubset(1, 0)).section(wallsubset(2, 0)).bytes(),
       "WARNING: the elevation count is 131088 in full but 16 in 16 bits; this track will not "
       "rebuild as it is.\n"
       "WARNING: 524288 bytes after the walls data are not in the text files.\n",
       ""},
      {"negative elevation count",
       TrackBuilder()
           .widthtype(-8191)
           .section(wallsubset(1, 0))
           .elevation({1, 2, 3, 4, 5, 6, 7, 8})
           .bytes(),
       "WARNING: the elevation count is -65528 in full but 8 in 16 bits; this track will not "
       "rebuild as it is.\n",
       ""},
      // 65,538 sections read as 2 by both programs, 8 x 65,538 elevation
      // words as 16, which the 2 rows of 8 fill.
      {"section count above 16 bits",
       TrackBuilder()
           .section(wallsubset(1, 0))
           .section(wallsubset(2, 0))
           .header_word(4, 65538)
           .bytes(),
       "WARNING: header word 4 is 65538; its low 16 bits, 2, are read.\n"
       "WARNING: header words 3 and 4 give 524304 elevation words; the low 16 bits, 16, are "
       "read.\n",
       "="},
      // 65,548 grass words read as 12 by both, but word 5 / 12 gives 21,849
      // rows, which 12 words can not hold.
      {"grass rows beyond the grass words",
       TrackBuilder().grass(twelve_grass_words).header_word(5, 262192).bytes(),
       "WARNING: the grass count is 65548 in full but 12 in 16 bits; this track will not rebuild "
       "as it is.\n",
       ""},
      // 196,611 grass words read as 3, word 5 / 12 as 1 row.
      {"grass count above 16 bits, one row",
       TrackBuilder().grass({7, 8, 9}).header_word(5, 786444).bytes(),
       "WARNING: header word 5 gives 196611 grass words; the low 16 bits, 3, are read.\n", "="},
      {"walls count above 16 bits",
       TrackBuilder().section(wallsubset(1, 0)).header_word(6, 4 * (65536 + 13)).bytes(),
       "WARNING: header word 6 gives 65549 walls words; the low 16 bits, 13, are read.\n", "="},
      // 8 x S x W lies beyond 64 bits; every count is 0 and the file 68 bytes.
      {"elevation count beyond 64 bits",
       TrackBuilder().widthtype(INT32_MAX).header_word(4, INT32_MIN).bytes(),
       "WARNING: header word 4 is -2147483648; its low 16 bits, 0, are read.\n"
       "WARNING: header words 3 and 4 give -36893488130239234048 elevation words; the low 16 "
       "bits, 0, are read.\n",
       "="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("t.trk", c.track);
    auto r = quobrin(dir, {"t.trk"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(on_console(" long bytes.\n" + c.warnings + "Closing t.trk file\n")),
              std::string::npos)
        << r.out;
    for (const char* name : kDumpNames) EXPECT_TRUE(dir.exists(name)) << name;

    auto rebuilt = run_program(DRAVOLT_PATH, {}, dir.path());
    if (c.rebuilt.empty()) {
      EXPECT_EQ(rebuilt.status, 1) << rebuilt.out;
      continue;
    }
    EXPECT_EQ(rebuilt.status, 0) << rebuilt.out;
    EXPECT_EQ(dir.read("newtrack.trk"), c.rebuilt == "=" ? c.track : c.rebuilt);
  }
}

TEST(Quobrin, TrackFileIsFoundUnderAnyCaseAndNamedAsTyped) {
  ScratchDir dir;
  dir.make_folder("TRACKS");
  dir.write("TRACKS/DEMO.TRK", testing_support::demo_track().bytes());
  auto r = quobrin(dir, {"TRACKS/demo.trk"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Reading Header data for: TRACKS/demo.trk. "), std::string::npos);
  EXPECT_NE(dir.read("elevdat.txt").find("Data elevdat.txt for TRACKS/demo.trk. Release copy."),
            std::string::npos);
}

TEST(Quobrin, LargeConsistentTrackPasses) {
  ScratchDir dir;
  const std::string file = testing_support::largest_track().bytes();
  ASSERT_EQ(file.size(), 176368u);
  dir.write("big.trk", file);
  auto r = quobrin(dir, {"big.trk"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("WALLS Data len is 0x3FEF or 16367 long bytes."), std::string::npos);
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos);
}

TEST(Quobrin, ConsoleThatCannotBeWrittenGivesStatusOne) {
  ScratchDir dir;
  dir.write("demo.trk", testing_support::demo_track().bytes());
  testing_support::RunLimits limits;
  limits.stdout_path = "/dev/full";
  EXPECT_EQ(quobrin(dir, {"demo.trk"}, limits).status, 1);
}

}  // namespace

namespace {

// A device that never ends is read only as far as a track can reach: an
// endless run of zero words is an empty track.
TEST(Quobrin, EndlessDeviceAsTrackFileEnds) {
  ScratchDir dir;
  auto r = quobrin(dir, {"/dev/zero"});
  EXPECT_EQ(r.status, 0);
  // Not a regular file: nothing is said of bytes after the walls data.
  EXPECT_NE(r.out.find(on_console(" long bytes.\nClosing /dev/zero file\n")), std::string::npos);
  EXPECT_NE(dir.read("headrdat.txt").find(crlf(" 016 0000000000\n")), std::string::npos);
}

}  // namespace
