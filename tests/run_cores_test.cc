// The three programs print exactly the console text that their cores give
// and write the files the cores give, so anything built on the cores shows
// the same run.
#include <gtest/gtest.h>

#include "decoder/decode.h"
#include "encoder/encode.h"
#include "os/run.h"
#include "patcher/patch_run.h"
#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::on_console;
using Files = std::vector<std::pair<std::string, std::string>>;

// One run checked two ways: the program is started in a folder holding `files`, and what it
// prints, returns and writes is compared with `outcome`, which the core worked out in this
// process. Both must be made from the same input, or the comparison says nothing.
struct Case {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  Files files;  // the folder before the run
  platform::RunOutcome outcome;
  // The two tavmerk cases with the full header hand patch_run the same input, so this flag alone
  // sets their expected console texts apart. It comes last and has a default so that the other
  // rows can leave it out.
  bool created = false;  // the packed file did not exist
};

// The size passed is that of the bytes given, so the cut track counts as a file of its shortened
// length.
decoder::DecodeInput track_input(const std::string& bytes) {
  return {"t.trk", platform::Bytes(bytes), static_cast<int64_t>(bytes.size())};
}

// Position k in the set decides the file name, by way of kDumps[k]. An empty slot gives no file,
// which is how a missing dump reaches the program's folder.
Files dump_files(const encoder::DumpFiles& dumps) {
  Files files;
  for (std::size_t k = 0; k < dumps.size(); ++k) {
    if (dumps[k]) files.emplace_back(track::kDumps[k].file_name, std::string(dumps[k]->view()));
  }
  return files;
}

TEST(RunCores, ProgramsPrintAndWriteWhatTheirCoresGive) {
  const std::string demo = testing_support::demo_track().bytes();
  encoder::DumpFiles dumps =
      testing_support::format_dumps(testing_support::demo_track().image()).files;
  encoder::DumpFiles without_walls =
      testing_support::format_dumps(testing_support::demo_track().image()).files;
  // Slot 4 is wallsdat.txt. Emptying it leaves the file out of the folder and out of the core's
  // input alike.
  without_walls[4].reset();
  // The first line names the packed file, which the cases below either put in the folder or leave
  // out.
  const std::string header = "track.3do\n1\n2\n3\nline five\n4\n5\nABCDEFGH";
  Case cases[] = {
      {"quobrin",
       QUOBRIN_PATH,
       {"t.trk"},
       {{"t.trk", demo}},
       decoder::decode_run(track_input(demo))},
      {"quobrin, a cut track",
       QUOBRIN_PATH,
       {"t.trk"},
       {{"t.trk", demo.substr(0, 100)}},
       decoder::decode_run(track_input(demo.substr(0, 100)))},
      {"dravolt", DRAVOLT_PATH, {}, dump_files(dumps), encoder::encode_run(dumps)},
      {"dravolt --recompute",
       DRAVOLT_PATH,
       {"--recompute"},
       dump_files(dumps),
       encoder::encode_run(dumps, {.recompute = true})},
      {"dravolt without wallsdat.txt",
       DRAVOLT_PATH,
       {},
       dump_files(without_walls),
       encoder::encode_run(without_walls)},
      {"tavmerk",
       TAVMERK_PATH,
       {},
       {{"PFLAVOR.EXE", ""}, {"HEADER.TXT", header}, {"track.3do", std::string(40, 'z')}},
       patcher::patch_run({std::string("PFLAVOR.EXE"), platform::Bytes(header)})},
      {"tavmerk, the packed file missing",
       TAVMERK_PATH,
       {},
       {{"PFLAVOR.EXE", ""}, {"HEADER.TXT", header}},
       patcher::patch_run({std::string("PFLAVOR.EXE"), platform::Bytes(header)}),
       true},
      {"tavmerk, a HEADER.TXT without numbers",
       TAVMERK_PATH,
       {},
       {{"PFLAVOR.EXE", ""}, {"HEADER.TXT", "track.3do\n"}},
       patcher::patch_run({std::string("PFLAVOR.EXE"), platform::Bytes("track.3do\n")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case keeps one run's output from becoming the next run's input.
    testing_support::ScratchDir dir;
    for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
    const testing_support::RunResult r =
        testing_support::run_program(c.program, c.args, dir.path());
    EXPECT_EQ(r.out, on_console(platform::console_text(c.outcome, c.created)));
    // Failing runs are cases too: their status must be 1 and their console text must still match.
    EXPECT_EQ(r.status, c.outcome.report.failed() ? 1 : 0);
    for (const platform::OutputFile& file : c.outcome.files) {
      const std::string written = dir.read(file.name);
      // Only as many leading bytes as the core gives are compared, since the file on disk may go
      // on after them, as a track.3do that held 40 bytes before the run can. A file shorter than
      // the core's bytes fails.
      EXPECT_EQ(written.substr(0, file.bytes.size()), file.bytes.view()) << file.name;
    }
  }
}

// Every warning and failure of a run is also a diagnostic that names its
// dump and line, in the order the console shows them; the console line is
// its rendering.
TEST(RunCores, DiagnosticsNameTheirDumpLineAndSeverity) {
  using platform::Severity;
  using D = platform::Diagnostic;
  const track::TrackImage demo = testing_support::demo_track().image();
  track::TrackImage off_table = demo;
  off_table.sections[0] = 3;  // not the byte offset 0
  // Row 1 of elevdat.txt (line 5) labelled 7; with `walls` "mistyped", a
  // word of wallsdat.txt's first Wallsubset (line 6) mistyped.
  const auto edited = [&demo](const std::string& walls) {
    // The dumps are formatted anew on each call, so edits don't pile up from case to case.
    encoder::DumpFiles files = testing_support::format_dumps(demo).files;
    std::string elevation(files[2]->view());
    // The line break and the space tie the match to a row label, and the + 1 steps over the line
    // break. Ten digits replace ten, so no later text shifts.
    elevation.replace(elevation.find("\n0000000001 ") + 1, 10, "0000000007");
    // Every variant keeps this edit, so the failing cases also show that the warning comes before
    // the failure.
    files[2] = platform::Bytes(elevation);
    std::string text(files[4]->view());
    // The heading with its \r\n is 14 characters long, so this hits the first digit of the word
    // after it: 0000000007 becomes x000000007.
    text.replace(text.find("Wallsubset#0\r\n") + 14, 1, "x");
    if (walls == "mistyped") files[4] = platform::Bytes(text);
    if (walls == "missing") files[4].reset();
    return files;
  };
  const std::string kLabel = "row 1 is labelled 7: a number may be missing or extra before it.";
  struct Listed {
    const char* name;
    platform::RunOutcome outcome;
    std::vector<D> expected;
  } cases[] = {
      {"quobrin, walls off the table",
       decoder::decode_run(track_input(testing_support::track_file_bytes(off_table))),
       {{Severity::warning, "", 0, "wallsdat.txt does not follow the trksectionptr table."}}},
      {"dravolt, a label off",
       encoder::encode_run(edited("")),
       {{Severity::warning, "elevdat.txt", 5, kLabel}}},
      {"dravolt, a label off and a word mistyped",
       encoder::encode_run(edited("mistyped")),
       {{Severity::warning, "elevdat.txt", 5, kLabel},
        {Severity::failure, "wallsdat.txt", 6,
         "a number is due but \"x000000007\" stands there."}}},
      {"dravolt without wallsdat.txt",
       encoder::encode_run(edited("missing")),
       {{Severity::warning, "elevdat.txt", 5, kLabel},
        {Severity::failure, "", 0, "Can not open wallsdat.txt."}}},
  };
  for (const Listed& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<D> got = platform::run_diagnostics(c.outcome);
    // Stops the test on a mismatch, because the loop below indexes both lists by k.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].severity, c.expected[k].severity) << k;
      EXPECT_EQ(got[k].file, c.expected[k].file) << k;
      EXPECT_EQ(got[k].line, c.expected[k].line) << k;
      EXPECT_EQ(got[k].text, c.expected[k].text) << k;
      // This finds the line anywhere in the text; the order is checked by the comparisons by index
      // above.
      EXPECT_NE(platform::console_text(c.outcome).find(platform::console_line(got[k])),
                std::string::npos)
          << k;
    }
  }
}

}  // namespace
