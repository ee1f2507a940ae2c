// The command line of all three programs, end to end: help, version and
// unknown options end the run before any file is opened; "--" ends the
// options.
#include <gtest/gtest.h>

#include <map>

#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::crlf;
using testing_support::run_program;
using testing_support::ScratchDir;

struct Program {
  const char* name;
  const char* path;
};
const Program kPrograms[] = {
    {"quobrin", QUOBRIN_PATH}, {"dravolt", DRAVOLT_PATH}, {"tavmerk", TAVMERK_PATH}};

// A folder in which a plain run of any of the three would write a file.
void fill_work_folder(const ScratchDir& dir) {
  const track::TrackImage demo = testing_support::demo_track().image();
  dir.write("demo.trk", testing_support::track_file_bytes(demo));
  const testing_support::DumpSet dumps = testing_support::format_dumps(demo);
  for (std::size_t k = 0; k < dumps.files.size(); ++k) {
    dir.write(track::kDumps[k].file_name, dumps.files[k]->view());
  }
  dir.write("PFLAVOR.EXE", "");
  dir.write("HEADER.TXT", "track.3do\n1\n2\n3\nx\n4\n5\nABCDEFGH");
  dir.write("track.3do", "packed file");
}

std::map<std::string, std::string> snapshot(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.entries()) files[name] = dir.read(name);
  return files;
}

// Every line ends in CR LF and fits in 80 columns.
void expect_console_lines(const std::string& out) {
  std::size_t start = 0;
  for (std::size_t lf; (lf = out.find('\n', start)) != std::string::npos; start = lf + 1) {
    ASSERT_GT(lf, start) << "a line feed without a carriage return";
    EXPECT_EQ(out[lf - 1], '\r');
    EXPECT_LE(lf - 1 - start, 80u) << out.substr(start, lf - start);
  }
  EXPECT_EQ(start, out.size()) << "the text ends without a line end";
}

TEST(CommandLine, HelpVersionAndUnknownOptionsOpenNoFile) {
  const std::map<std::string, std::string> versions = {
      {"quobrin", "quobrin 1.0F Release\n"},
      {"dravolt", "dravolt Final Release version\n"},
      {"tavmerk", "tavmerk 1.0\n"}};
  struct Case {
    std::vector<std::string> args;
    const char* reply;  // "help", "version", or the unknown option named in the refusal
  } cases[] = {
      {{"--help"}, "help"},
      {{"-h"}, "help"},
      {{"/?"}, "help"},
      {{"demo.trk", "--help", "-x"}, "help"},  // options anywhere before "--"; the first decides
      {{"--version"}, "version"},
      {{"demo.trk", "--version"}, "version"},
      {{"-x"}, "-x"},
      {{"demo.trk", "--helpme"}, "--helpme"},
      {{"-hv"}, "-hv"},                  // short options do not combine
      {{"--recompute"}, "--recompute"},  // not an option of quobrin or tavmerk
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      const std::string reply = c.reply;
      if (p.name == std::string("dravolt") && reply == "--recompute") continue;
      SCOPED_TRACE(std::string(p.name) + " " + c.args.back());
      ScratchDir dir;
      fill_work_folder(dir);
      const auto before = snapshot(dir);
      auto r = run_program(p.path, c.args, dir.path());
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(snapshot(dir), before);
      expect_console_lines(r.out);
      if (reply == "help") {
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.starts_with("Usage: " + std::string(p.name) + " [OPTION]...")) << r.out;
        EXPECT_TRUE(r.out.ends_with(crlf("More in: man " + std::string(p.name) + "\n")));
      } else if (reply == "version") {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, crlf(versions.at(p.name)));
      } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, crlf(std::string(p.name) + ": unknown option " + reply + "; see " +
                              p.name + " --help.\n"));
      }
    }
  }
}

// After "--", and for a lone "-", an argument is an ordinary one: quobrin
// takes each as a track file, dravolt and tavmerk ignore theirs and run.
TEST(CommandLine, DoubleDashEndsTheOptions) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string console_end;  // how the console ends
    int status;
  } cases[] = {
      {QUOBRIN_PATH, {"--", "-h"}, "Can not open -h. \n", 1},
      {QUOBRIN_PATH, {"--", "/?"}, "Can not open /?. \n", 1},
      {QUOBRIN_PATH, {"-"}, "Can not open -. \n", 1},
      {QUOBRIN_PATH, {"--", "demo.trk", "--help"}, "1 track decoded, 1 failed.\n", 1},
      {DRAVOLT_PATH, {"--", "--help", "-x"}, " End of program.\n", 0},
      {TAVMERK_PATH, {"-", "--", "--version"}, "Patch done.\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ScratchDir dir;
    fill_work_folder(dir);
    auto r = run_program(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.out.ends_with(crlf(c.console_end))) << r.out;
    // Banner lines in our own wording fit too; dravolt's banner is a fixed text.
    if (c.program != std::string(DRAVOLT_PATH)) expect_console_lines(r.out);
  }
}

TEST(CommandLine, QuobrinWithoutATrackFileShowsItsUsageOnALine) {
  ScratchDir dir;
  auto r = run_program(QUOBRIN_PATH, {"--"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, crlf("No file defined. Format is: quobrin [trackname].trk/n\n"));
}

}  // namespace
