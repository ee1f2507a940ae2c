// The three programs print exactly the console text that their cores give
// and write the files the cores give, so anything built on the cores shows
// the same run.
#include <gtest/gtest.h>

#include "decoder/decode.h"
#include "encoder/encode.h"
#include "patcher/patch_run.h"
#include "platform/run.h"
#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::crlf;
using Files = std::vector<std::pair<std::string, std::string>>;

struct Case {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  Files files;  // the folder before the run
  platform::RunOutcome outcome;
  bool created = false;  // the packed file did not exist
};

decoder::DecodeInput track_input(const std::string& bytes) {
  return {"t.trk", platform::Bytes(bytes), static_cast<int64_t>(bytes.size())};
}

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
  without_walls[4].reset();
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
    testing_support::ScratchDir dir;
    for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
    const testing_support::RunResult r =
        testing_support::run_program(c.program, c.args, dir.path());
    EXPECT_EQ(r.out, crlf(platform::console_text(c.outcome, c.created)));
    EXPECT_EQ(r.status, c.outcome.report.failed() ? 1 : 0);
    for (const platform::OutputFile& file : c.outcome.files) {
      const std::string written = dir.read(file.name);
      EXPECT_EQ(written.substr(0, file.bytes.size()), file.bytes.view()) << file.name;
    }
  }
}

}  // namespace
