// dravolt end to end: the built program in a fresh folder of text dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "decoder/text_dump.h"
#include "decoder/track_reader.h"
#include "tests/dravolt_console.h"
#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"

namespace {

using testing_support::crlf;
using testing_support::on_console;
using testing_support::run_program;
using testing_support::ScratchDir;
using testing_support::TrackBuilder;
using testing_support::wallsubset;

const std::string& kBanner = testing_support::kDravoltBanner;
const std::string& kOpened = testing_support::kOpenedDumps;
const std::string& kWritten = testing_support::kTrackWritten;

const std::string kRunRecompute =
    "Run dravolt --recompute to compute header words 5 and 6 and the trksectionptr table from "
    "the text files.\n";

// Writes the five dumps of a track image as the decoder would.
void write_dumps(const ScratchDir& dir, const track::TrackImage& image) {
  const testing_support::DumpSet dumps = testing_support::format_dumps(image);
  for (std::size_t k = 0; k < dumps.files.size(); ++k) {
    dir.write(track::kDumps[k].file_name, dumps.files[k]->view());
  }
}

testing_support::RunResult dravolt(const ScratchDir& dir,
                                   const testing_support::RunLimits& limits = {}) {
  return run_program(DRAVOLT_PATH, {}, dir.path(), limits);
}

TEST(Dravolt, WorkedExampleRoundTrip) {
  ScratchDir dir;
  const std::string demo = testing_support::demo_track().bytes();
  dir.write("demo.trk", demo);
  ASSERT_EQ(run_program(QUOBRIN_PATH, {"demo.trk"}, dir.path()).status, 0);
  auto r = dravolt(dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, on_console(kBanner + kOpened + kWritten));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("newtrack.trk"), demo);
  EXPECT_EQ(dir.entries().size(), 7u);  // no temporary file left
}

TEST(Dravolt, EmptyTrackIsItsHeaderAlone) {
  ScratchDir dir;
  write_dumps(dir, TrackBuilder().image());
  auto r = dravolt(dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("newtrack.trk"), std::string(68, '\0').replace(12, 1, "\x01"));
}

TEST(Dravolt, DumpFilesAreFoundUnderAnyCaseAndReadWithLfOrCrLf) {
  ScratchDir dir;
  const track::TrackImage image = testing_support::demo_track().image();
  write_dumps(dir, image);
  std::string header = dir.read("headrdat.txt");
  std::erase(header, '\r');
  ::unlink(dir.file("headrdat.txt").c_str());
  dir.write("HEADRDAT.TXT", header + "\x1a trailing junk after the end-of-file mark");
  auto r = dravolt(dir);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(dir.read("newtrack.trk"), testing_support::track_file_bytes(image));
}

// Every way a run can end before newtrack.trk is written: its console after
// the banner, status 1, and an earlier newtrack.trk left as it was.
TEST(Dravolt, FailuresLeaveNewtrackUntouched) {
  const track::TrackImage demo = testing_support::demo_track().image();
  // headrdat.txt of the worked example with one header word changed.
  auto header_with = [&](int word, int32_t value) {
    track::TrackImage im = demo;
    im.header.word[static_cast<std::size_t>(word)] = value;
    return std::string(
        testing_support::format_text_dump(track::DumpKind::header, "headrdat.txt", "t.trk", im)
            .text.view());
  };
  struct Case {
    const char* name;
    std::string file;  // a dump of the worked example to replace ...
    std::string text;  // ... with this text; "-" removes it
    std::string console;
  } cases[] = {
      {"missing sctndat.txt", "sctndat.txt", "-",
       "Opening headrdat.txt....OK.\nCan not open sctndat.txt.\n"},
      // The most quobrin reads back in a block is the most dravolt writes.
      {"16,380 sections", "headrdat.txt", header_with(4, 16380),
       "Opening headrdat.txt....OK.\nFailed to allocate memory to trksectionptr array\n"
       "The trksectionptr table holds 16380 words; a block holds at most 16379.\n"},
      {"negative Widthtype", "headrdat.txt", header_with(3, -1),
       "Opening headrdat.txt....OK.\nOpening sctndat.txt....OK.\n"
       "Failed to allocate memory to elevation array\n"},
      // 2 x 4,096 rows need 65,536 words, and 8 x 2 x 4,096 reduces to 0.
      {"elevation rows beyond a 16-bit count", "headrdat.txt", header_with(3, 4096),
       "Opening headrdat.txt....OK.\nOpening sctndat.txt....OK.\n"
       "Failed to allocate memory to elevation array\n"},
      // 8 x 2 x -8191 reduces to 16 words, 2 x -8191 rows to none.
      {"elevation rows short of the elevation count", "headrdat.txt", header_with(3, -8191),
       "Opening headrdat.txt....OK.\nOpening sctndat.txt....OK.\n"
       "headrdat.txt: header words 3 and 4 give 16 elevation words in 16 bits but 0 rows of 8 "
       "to read; this track can not be rebuilt as it is.\n"},
      {"negative grass length", "headrdat.txt", header_with(5, -12),
       "Opening headrdat.txt....OK.\nOpening sctndat.txt....OK.\nOpening elevdat.txt....OK.\n"
       "Failed to allocate memory to grass array\n"},
      {"walls length over the limit", "headrdat.txt", header_with(6, 4 * 16380),
       "Opening headrdat.txt....OK.\nOpening sctndat.txt....OK.\nOpening elevdat.txt....OK.\n"
       "Opening grassdat.txt....OK.\nFailed to allocate memory to walls array\n"
       "The walls data holds 16380 words; a block holds at most 16379.\n"},
      // quobrin refuses a grass or walls length that is not whole words.
      {"grass length not a multiple of 4", "headrdat.txt", header_with(5, 26),
       "Opening headrdat.txt....OK.\n"
       "headrdat.txt:9: header word 5 is 26, not a multiple of 4, and quobrin would refuse the "
       "track; make it a multiple of 4, or run dravolt --recompute to write the track with the "
       "lengths it holds.\n"},
      {"walls length not a multiple of 4", "headrdat.txt", header_with(6, -1),
       "Opening headrdat.txt....OK.\n"
       "headrdat.txt:10: header word 6 is -1, not a multiple of 4, and quobrin would refuse the "
       "track; make it a multiple of 4, or run dravolt --recompute to write the track with the "
       "lengths it holds.\n"},
      {"Wallsubsets short of header word 6", "headrdat.txt",
       header_with(6, demo.header.walls_bytes() + 20),
       kOpened + "headrdat.txt:10: header word 6 is " +
           std::to_string(demo.header.walls_bytes() + 20) + " but the Wallsubsets hold " +
           std::to_string(demo.header.walls_bytes()) +
           " bytes; run dravolt --recompute to write the track with the lengths it holds.\n"},
      {"plus sign in elevdat.txt", "elevdat.txt",
       "v\nd\nh\n0 1 2 3 4 5 6 7 8\n1 9 10 +11 12 13 14 15 16\n",
       "Opening headrdat.txt....OK.\nOpening sctndat.txt....OK.\nOpening elevdat.txt....OK.\n"
       "elevdat.txt:5: a number is due but \"+11\" stands there.\n"},
      {"short grassdat.txt", "grassdat.txt", "v\nd\nh\n000 1 2\n",
       "Opening headrdat.txt....OK.\nOpening sctndat.txt....OK.\nOpening elevdat.txt....OK.\n"
       "Opening grassdat.txt....OK.\ngrassdat.txt:5: a number is due but the file ends; if a grass "
       "row was removed, lower header word 5 by 12 for each row removed, or run dravolt "
       "--recompute.\n"},
      {"more walls than header word 6", "headrdat.txt", header_with(6, 120),
       kOpened + "wallsdat.txt:14: Wallsubset 1 holds more walls numbers than header word 6 (120) "
                 "leaves room for; run dravolt --recompute, or raise header word 6 by 20 for each "
                 "record added.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_dumps(dir, demo);
    if (c.text == "-") {
      ::unlink(dir.file(c.file).c_str());
    } else {
      dir.write(c.file, c.text);
    }
    dir.write("newtrack.trk", "earlier track");
    const auto before = dir.entries();
    auto r = dravolt(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, on_console(kBanner + c.console));
    EXPECT_EQ(dir.read("newtrack.trk"), "earlier track");
    EXPECT_EQ(dir.entries(), before);
  }
}

TEST(Dravolt, NewtrackThatCannotBeOpenedOrWritten) {
  for (bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "folder named newtrack.trk" : "full disk");
    ScratchDir dir;
    write_dumps(dir, testing_support::demo_track().image());
    testing_support::RunLimits limits;
    if (folder) {
      dir.make_folder("newtrack.trk");
    } else {
      dir.write("newtrack.trk", "earlier track");
      limits.file_size_limit = 100;  // the dumps can be read, the track not written
    }
    const auto before = dir.entries();
    auto r = dravolt(dir, limits);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.out,
        on_console(kBanner + kOpened + "Opening a NEW TRACK *.trk file... \n" +
                   (folder ? "Can not open newtrack.trk.\n"
                           : "Opening newtrack.trk....\nOK.\nCan not write newtrack.trk.\n")));
    EXPECT_EQ(dir.entries(), before);
    if (!folder) {
      EXPECT_EQ(dir.read("newtrack.trk"), "earlier track");
    }
  }
}

// The walls no longer fill header word 6: plain dravolt would write a track
// that quobrin refuses, so it stops and names the remedy, which writes it.
TEST(Dravolt, RemovedRecordStopsUntilRecomputed) {
  ScratchDir dir;
  TrackBuilder b;
  b.section(wallsubset(1, 2)).section(wallsubset(2, 0)).section(wallsubset(3, 1));
  track::TrackImage edited = b.image();
  write_dumps(dir, edited);
  // Remove the second record of Wallsubset 0 and lower its count, nothing else.
  std::string walls = dir.read("wallsdat.txt");
  const std::string record2 = "0000000006 0000000007 0000000008 0000000009 0000000010 \r\n";
  ASSERT_NE(walls.find(record2), std::string::npos);
  walls.erase(walls.find(record2), record2.size());
  walls.replace(walls.find("0000000002 \r\n0000000001"), 10, "0000000001");
  dir.write("wallsdat.txt", walls);
  const auto before = dir.entries();

  auto r = dravolt(dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, on_console(kBanner + kOpened +
                              "headrdat.txt:10: header word 6 is 216 but the Wallsubsets hold 196 "
                              "bytes; run dravolt "
                              "--recompute to write the track with the lengths it holds.\n"));
  EXPECT_EQ(dir.entries(), before);

  r = run_program(DRAVOLT_PATH, {"--recompute"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string track = dir.read("newtrack.trk");
  EXPECT_EQ(static_cast<int64_t>(track.size()), track::described_length(edited.header) - 20);
  EXPECT_EQ(run_program(QUOBRIN_PATH, {"newtrack.trk"}, dir.path()).status, 0);
}

// The dumps a user leaves after editing `original` into `edited` by hand:
// those of `edited`, but with header words 5 and 6 and the trksectionptr
// table as they were (the entry of a new section typed as 0).
void write_edited_dumps(const ScratchDir& dir, const TrackBuilder& original,
                        const TrackBuilder& edited) {
  const track::TrackImage before = original.image();
  track::TrackImage stale = edited.image();
  stale.header.word[5] = before.header.word[5];
  stale.header.word[6] = before.header.word[6];
  for (std::size_t s = 0; s < stale.sections.size(); ++s) {
    stale.sections[s] = s < before.sections.size() ? before.sections[s] : 0;
  }
  const testing_support::DumpSet header_and_table = testing_support::format_dumps(stale);
  const testing_support::DumpSet words = testing_support::format_dumps(edited.image());
  for (std::size_t k = 0; k < track::kDumpCount; ++k) {
    dir.write(track::kDumps[k].file_name, (k < 2 ? header_and_table : words).files[k]->view());
  }
}

TrackBuilder three_sections() {
  TrackBuilder b;
  b.section(wallsubset(1, 2)).section(wallsubset(2, 0)).section(wallsubset(3, 1));
  return b.grass({1, 2, 3, 4, 5, 6});
}

// Each edit rebuilt with --recompute: the lengths and the table follow the
// edited words, the console names what changed, the dumps stay as they are,
// and the new track decodes without a warning.
TEST(Dravolt, RecomputeAfterEdits) {
  using Edit = void (*)(TrackBuilder&);
  struct Case {
    const char* name;
    Edit edit;
    std::string recomputed;
  } cases[] = {
      {"unedited", [](TrackBuilder&) {}, ""},
      {"wall record removed",
       [](TrackBuilder& b) {
         b.subsets()[0].records.pop_back();
         b.subsets()[0].fixed[12] = 1;
       },
       "Recomputed header word 6: 216 -> 196.\n"
       "Recomputed 2 trksectionptr entries, the first entry 1: 92 -> 72.\n"},
      {"wall record added",
       [](TrackBuilder& b) {
         b.subsets()[1].records.push_back({9, 9, 9, 9, 9});
         b.subsets()[1].fixed[12] = 1;
       },
       "Recomputed header word 6: 216 -> 236.\n"
       "Recomputed 1 trksectionptr entry, entry 2: 144 -> 164.\n"},
      {"grass row added",
       [](TrackBuilder& b) {
         b.grass_words().insert(b.grass_words().end(), {7, 8, 9});
       },
       "Recomputed header word 5: 24 -> 36.\n"},
      {"grass row removed", [](TrackBuilder& b) { b.grass_words().resize(3); },
       "Recomputed header word 5: 24 -> 12.\n"},
      {"short grass row added", [](TrackBuilder& b) { b.grass_words().push_back(7); },
       "Recomputed header word 5: 24 -> 28.\n"},
      // Header word 4 raised, one sctndat.txt row and one elevation row added.
      {"Wallsubset added", [](TrackBuilder& b) { b.section(wallsubset(4, 1)); },
       "Recomputed header word 6: 216 -> 288.\n"
       "Recomputed 1 trksectionptr entry, entry 3: 0 -> 216.\n"},
  };
  bool long_name = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackBuilder edited = three_sections();
    c.edit(edited);
    ScratchDir dir;
    write_edited_dumps(dir, three_sections(), edited);
    std::map<std::string, std::string> dumps;
    for (const track::DumpLayout& d : track::kDumps) dumps[d.file_name] = dir.read(d.file_name);

    long_name = !long_name;
    auto r = run_program(DRAVOLT_PATH, {long_name ? "--recompute" : "-r"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, on_console(kBanner + kOpened + c.recomputed + kWritten));
    EXPECT_EQ(dir.read("newtrack.trk"), edited.bytes());
    for (const auto& [name, text] : dumps) EXPECT_EQ(dir.read(name), text) << name;

    auto again = run_program(QUOBRIN_PATH, {"newtrack.trk"}, dir.path());
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out.find("WARNING"), std::string::npos) << again.out;
  }
}

// With --recompute, what the Wallsubsets and grass rows cannot account for
// stops the run; nothing is written.
TEST(Dravolt, RecomputeRefusals) {
  TrackBuilder many_subsets, many_grass_rows;
  for (int s = 0; s < 1260; ++s) many_subsets.section(wallsubset(s, 0));  // 16,380 words
  many_grass_rows.grass(std::vector<int32_t>(16380, 5));
  struct Case {
    const char* name;
    TrackBuilder track;
    const char* file;      // a dump ...
    std::string appended;  // ... and what is added at its end
    std::string console_end;
  } cases[] = {
      {"number after the last Wallsubset", three_sections(), "wallsdat.txt", "\r\n0000000001 \r\n",
       "wallsdat.txt:23: Wallsubset 2: its record count, 1, calls for 5 values, but 6 stand before "
       "the end of the file: a number or a line may be missing or extra, or the count be wrong; "
       "make the records and the count agree.\n"},
      {"Wallsubset added without raising header word 4", three_sections(), "wallsdat.txt",
       crlf("\nWallsubset#3\n0000000004 0000000000 0000000000 \n"),
       "wallsdat.txt:23: a Wallsubset# line after the last of the 3 Wallsubsets that header word 4 "
       "calls for; raise header word 4 and add the section's rows to sctndat.txt and elevdat.txt, "
       "or delete that Wallsubset.\n"},
      {"grass row label alone", three_sections(), "grassdat.txt", "002 \r\n",
       "Opening grassdat.txt....OK.\ngrassdat.txt:6: a row label without values.\n"},
      {"more walls words than quobrin reads", many_subsets, "", "",
       "Writing NEWTRACK.trk File...\nFailed to allocate memory to walls array\n"
       "The walls data holds 16380 words; a block holds at most 16379.\n"},
      {"more grass words than quobrin reads", many_grass_rows, "", "",
       "Opening grassdat.txt....OK.\nFailed to allocate memory to grass array\n"
       "The grass data holds 16380 words; a block holds at most 16379.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_dumps(dir, c.track.image());
    if (*c.file != '\0') dir.write(c.file, dir.read(c.file) + c.appended);
    dir.write("newtrack.trk", "earlier track");
    auto r = run_program(DRAVOLT_PATH, {"-r"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(on_console(c.console_end))) << r.out;
    EXPECT_EQ(dir.read("newtrack.trk"), "earlier track");
  }
}

TEST(Dravolt, AtMostTenPointerWarnings) {
  for (const auto& [entries, more] : {std::pair{14, "4 more trksectionptr entries differ."},
                                      std::pair{11, "1 more trksectionptr entry differs."}}) {
    SCOPED_TRACE(more);
    ScratchDir dir;
    TrackBuilder b;
    for (int s = 0; s < entries; ++s) b.section(wallsubset(s, 0));
    track::TrackImage im = b.image();
    write_dumps(dir, im);
    std::string sections = "v\nd\nh\n";
    for (int s = 0; s < entries; ++s)
      sections += std::to_string(s) + " " + std::to_string(52 * s + 4) + "\n";
    dir.write("sctndat.txt", sections);
    auto r = dravolt(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(
        r.out.find(on_console(
            "WARNING: sctndat.txt:13: trksectionptr entry 9 is 472 but Wallsubset 9 starts at "
            "byte 468.\nWARNING: " +
            std::string(more) + "\n" + kRunRecompute + "Opening a")),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("entry 10 "), std::string::npos);
  }
}

// Header word 5 = 16: the decoder writes the fourth grass word as a short
// last row, and it comes back; without that row the grass rows no longer
// fill header word 5.
TEST(Dravolt, GrassLengthNotAMultipleOf12) {
  const track::TrackImage im = TrackBuilder().grass({111, 222, 333, 444}).image();
  const std::string track = testing_support::track_file_bytes(im);
  struct Case {
    const char* name;
    const char* short_row;  // what stands in place of the decoder's "001 0000000444 "
    int32_t fourth_word;    // or a refusal's line
    std::string failure;
  } cases[] = {
      {"decoded track", nullptr, 444, ""},
      {"short row removed", "", 0,
       "headrdat.txt:9: header word 5 is 16 but the grass rows hold 12 bytes; run dravolt "
       "--recompute to write "
       "the track with the lengths it holds.\n"},
      {"label without its value", "001", 0,
       "grassdat.txt:6: a number is due but the file ends; if a grass row was removed, lower "
       "header word 5 by 12 for each row removed, or run dravolt --recompute.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("t.trk", track);
    ASSERT_EQ(run_program(QUOBRIN_PATH, {"t.trk"}, dir.path()).status, 0);
    if (c.short_row != nullptr) {
      std::string grass = dir.read("grassdat.txt");
      grass.replace(grass.find("001 0000000444 "), 15, c.short_row);
      dir.write("grassdat.txt", grass);
    }
    auto r = dravolt(dir);
    if (!c.failure.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(r.out.ends_with(on_console(c.failure))) << r.out;
      continue;
    }
    EXPECT_EQ(r.status, 0);
    track::TrackImage expected = im;
    expected.grass[3] = c.fourth_word;
    EXPECT_EQ(dir.read("newtrack.trk"), testing_support::track_file_bytes(expected));
  }
}

}  // namespace

namespace {

TEST(Dravolt, EndlessDeviceAsDumpIsRefusedNotReadForever) {
  ScratchDir dir;
  write_dumps(dir, testing_support::demo_track().image());
  ::unlink(dir.file("headrdat.txt").c_str());
  ASSERT_EQ(::symlink("/dev/zero", dir.file("headrdat.txt").c_str()), 0);
  auto r = dravolt(dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with(on_console(
      "version\n\nheadrdat.txt is larger than 64 MiB, more than any track's text file.\n")))
      << r.out;
}

}  // namespace

namespace {

// Line 2 of every dump holds the track's name as typed: a long path, or
// control characters (which stand there as '?', as on the console), must
// still rebuild.
struct TrackName {
  std::string description;
  std::string typed;   // the name quobrin is given
  std::string line_2;  // as line 2 of headrdat.txt shows it
  const char* not_under_wine = nullptr;
};

std::vector<TrackName> track_names() {
  std::string long_path;
  for (char c : std::string("abcdef")) long_path += std::string(49, c) + "/";
  return {
      {"a long path", long_path + "t.trk", long_path + "t.trk"},          // 305 characters
      {"numbers in the name", "monza 1990 v2.trk", "monza 1990 v2.trk"},  // no mistake
      {"control characters", "t\r\n\x1a\x01\x7f.trk", "t?????.trk",
       "a Windows file name cannot hold control characters"},
  };
}

void PrintTo(const TrackName& c, std::ostream* os) {
  *os << c.description;
}

class DravoltTrackName : public testing::TestWithParam<TrackName> {};

TEST_P(DravoltTrackName, DumpsRebuild) {
  const TrackName& c = GetParam();
  if (c.not_under_wine != nullptr && testing_support::under_wine()) {
    GTEST_SKIP() << "Not run under wine: " << c.not_under_wine;
  }
  const std::string track = testing_support::demo_track().bytes();
  ScratchDir dir;
  std::filesystem::create_directories(std::filesystem::path(dir.file(c.typed)).parent_path());
  dir.write(c.typed, track);
  const auto decoded = testing_support::run_program(QUOBRIN_PATH, {c.typed}, dir.path());
  ASSERT_EQ(decoded.status, 0) << decoded.out;
  EXPECT_NE(decoded.out.find(on_console("Reading Header data for: " + c.line_2 + ". ")),
            std::string::npos);
  EXPECT_NE(dir.read("headrdat.txt")
                .find(crlf("\nData headrdat.txt for " + c.line_2 + ". Release copy.\n")),
            std::string::npos);
  const auto rebuilt = dravolt(dir);
  ASSERT_EQ(rebuilt.status, 0) << rebuilt.out;
  EXPECT_EQ(rebuilt.out.find("WARNING"), std::string::npos) << rebuilt.out;
  EXPECT_EQ(dir.read("newtrack.trk"), track);
}

INSTANTIATE_TEST_SUITE_P(Dravolt, DravoltTrackName, testing::ValuesIn(track_names()),
                         [](const testing::TestParamInfo<TrackName>& instance) {
                           return testing_support::test_name(instance.param.description);
                         });

}  // namespace
