// The command line of all three programs, end to end: help, version and
// unknown options end the run before any file is opened; "--" ends the
// options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::on_console;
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

// Every line ends as the system's console ends it and fits in 80 columns.
void expect_console_lines(const std::string& out) {
  const std::size_t cr = on_console("\n").size() - 1;
  std::size_t start = 0;
  for (std::size_t lf; (lf = out.find('\n', start)) != std::string::npos; start = lf + 1) {
    const std::string_view line(out.data() + start, lf - start);
    EXPECT_EQ(line.ends_with('\r'), cr == 1) << line;
    EXPECT_LE(line.size() - cr, 80u) << line;
  }
  EXPECT_EQ(start, out.size()) << "the text ends without a line end";
}

TEST(CommandLine, HelpVersionAndUnknownOptionsOpenNoFile) {
  const std::map<std::string, std::string> versions = {
      {"quobrin", "quobrin " PACKAGE_VERSION " (1.0F Release)\n"},
      {"dravolt", "dravolt " PACKAGE_VERSION " (Final Release version)\n"},
      {"tavmerk", "tavmerk " PACKAGE_VERSION "\n"}};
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
      const auto before = dir.tree();
      auto r = run_program(p.path, c.args, dir.path());
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(dir.tree(), before);
      expect_console_lines(r.out);
      if (reply == "help") {
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.starts_with("Usage: " + std::string(p.name) + " [OPTION]...")) << r.out;
        const std::string manual = testing_support::under_wine() ? std::string(p.name) + ".txt"
                                                                 : "man " + std::string(p.name);
        EXPECT_TRUE(r.out.ends_with(on_console("More in: " + manual + "\n"))) << r.out;
        EXPECT_NE(r.out.find("-q, --quiet"), std::string::npos) << r.out;
        if (p.name == std::string("dravolt")) {
          EXPECT_NE(r.out.find("-o, --output FILE"), std::string::npos) << r.out;
          EXPECT_NE(r.out.find("--check"), std::string::npos) << r.out;
        }
      } else if (reply == "version") {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, on_console(versions.at(p.name)));
      } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, on_console(std::string(p.name) + ": unknown option " + reply + "; see " +
                                    p.name + " --help.\n"));
      }
    }
  }
}

// After "--", and for a lone "-", an argument is an ordinary one: quobrin
// takes each as a track file, dravolt as a folder, and tavmerk refuses any.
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
      {DRAVOLT_PATH,
       {"--", "--help", "."},
       "dravolt: --help is not a folder; dravolt reads the text files in a folder (see dravolt "
       "--help).\n",
       1},
      {DRAVOLT_PATH, {"--", "."}, " End of program.\n", 0},
      {TAVMERK_PATH,
       {"-", "--", "--version"},
       "tavmerk: -: tavmerk takes no arguments, only options (see tavmerk --help).\n",
       1},
      {TAVMERK_PATH,
       {"demo"},
       "tavmerk: demo: tavmerk takes no arguments, only options (see tavmerk --help).\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ScratchDir dir;
    fill_work_folder(dir);
    auto r = run_program(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.out.ends_with(on_console(c.console_end))) << r.out;
    // Banner lines in our own wording fit too; dravolt's banner is a fixed text.
    if (c.program != std::string(DRAVOLT_PATH)) expect_console_lines(r.out);
  }
}

// An option that takes a value has it in the next argument or after "=";
// one that takes none refuses a value.
TEST(CommandLine, OptionValuesAreTakenOrRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string refusal;  // empty: the run goes on
  } cases[] = {
      {{"-o"}, "dravolt: -o needs FILE after it; see dravolt --help.\n"},
      {{"--output="}, "dravolt: --output needs FILE after it; see dravolt --help.\n"},
      {{"--quiet=yes"}, "dravolt: unknown option --quiet=yes; see dravolt --help.\n"},
      {{"--output=t.trk"}, ""},
      {{"-o", "x.trk", "-o", "t.trk"}, ""},  // the last one stands
      {{"-o", "--check"}, "dravolt: -o --check is a folder; name the track file to write.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    ScratchDir dir;
    fill_work_folder(dir);
    dir.make_folder("--check");
    auto r = run_program(DRAVOLT_PATH, c.args, dir.path());
    if (!c.refusal.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, on_console(c.refusal));
      EXPECT_FALSE(dir.exists("t.trk") || dir.exists("x.trk"));
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(dir.read("t.trk"), dir.read("demo.trk"));
      EXPECT_FALSE(dir.exists("x.trk") || dir.exists("newtrack.trk"));
    }
  }
}

// -q: the warnings with their advice, the failure, and the closing line of
// a run that succeeds; the files are written as without it.
TEST(CommandLine, QuietShowsWarningsFailuresAndTheClosingLine) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* setup;  // "table": a trksectionptr entry edited; "no packed file"
    std::string console;
    int status;
  } cases[] = {
      {QUOBRIN_PATH, {"-q", "demo.trk"}, "", "", 0},
      {QUOBRIN_PATH, {"--quiet", "none.trk"}, "", "Can not open none.trk. \n", 1},
      // Among several tracks, one that prints something has its heading.
      {QUOBRIN_PATH,
       {"-q", "demo.trk", "none.trk", "track.3do"},
       "",
       "\n== none\nCan not open none.trk. \n\n== track\n"
       "Failed to allocate memory to trksectionptr data\n"
       "The trksectionptr table holds 27753 words; a block holds at most 16379.\n"
       "1 track decoded, 2 failed.\n",
       1},
      {QUOBRIN_PATH,
       {"-q", "--check", "demo.trk"},
       "",
       "1 track checked: 1 clean, 0 with warnings, 0 failed.\n",
       0},
      {DRAVOLT_PATH, {"-q"}, "", " End of program.\n", 0},
      {DRAVOLT_PATH,
       {"-q"},
       "table",
       "WARNING: sctndat.txt:5: trksectionptr entry 1 is 76 but Wallsubset 1 starts at byte 72.\n"
       "Run dravolt --recompute to compute header words 5 and 6 and the trksectionptr table from "
       "the text files.\n End of program.\n",
       0},
      {DRAVOLT_PATH, {"-q", "-r"}, "table", " End of program.\n", 0},
      {DRAVOLT_PATH,
       {"-q", "--check"},
       "",
       "Checked: newtrack.trk would be written; nothing was.\n",
       0},
      {TAVMERK_PATH, {"-q"}, "", "Patch done.\n", 0},
      {TAVMERK_PATH,
       {"-q"},
       "no packed file",
       "WARNING: track.3do did not exist; it was created holding the 28 bytes alone.\nPatch "
       "done.\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.setup);
    ScratchDir dir;
    ScratchDir loud;
    for (const ScratchDir* d : {&dir, &loud}) {
      fill_work_folder(*d);
      if (c.setup == std::string("table")) {
        std::string table = d->read("sctndat.txt");
        table.replace(table.find("001 0000000072"), 14, "001 0000000076");
        d->write("sctndat.txt", table);
      } else if (c.setup == std::string("no packed file")) {
        ::unlink(d->file("track.3do").c_str());
      }
    }
    auto r = run_program(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, on_console(c.console));
    std::vector<std::string> args(c.args.begin() + 1, c.args.end());
    EXPECT_EQ(run_program(c.program, args, loud.path()).status, c.status);
    EXPECT_EQ(dir.tree(), loud.tree());
  }
}

// Started from Explorer (test builds that take every start for one):
// quobrin writes the dumps beside the track, not in the current folder, and
// says where; a run that fails keeps its window open too.
TEST(CommandLine, StartedFromExplorerTheDumpsGoBesideTheTrack) {
  if (testing_support::under_wine()) GTEST_SKIP() << "Not run under wine: Linux test builds";
  ScratchDir dir;
  dir.make_folder("tracks");
  dir.write("tracks/demo.trk", testing_support::demo_track().bytes());
  const std::string dropped = dir.file("tracks/demo.trk");
  auto r = run_program(QUOBRIN_FROM_EXPLORER_PATH, {dropped}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.ends_with("Writing Wall data.....done\nThe text files are in " +
                              dir.file("tracks") + ".\nPress Enter to close this window.\n"))
      << r.out;
  EXPECT_TRUE(dir.exists("tracks/wallsdat.txt"));
  EXPECT_FALSE(dir.exists("wallsdat.txt"));

  auto usage = run_program(QUOBRIN_FROM_EXPLORER_PATH, {}, dir.path());  // double-clicked
  EXPECT_EQ(usage.status, 1);
  EXPECT_TRUE(usage.out.ends_with("/n\nPress Enter to close this window.\n")) << usage.out;

  auto failed = run_program(DRAVOLT_FROM_EXPLORER_PATH, {}, dir.path());
  EXPECT_EQ(failed.status, 1);
  EXPECT_TRUE(
      failed.out.ends_with("Can not open headrdat.txt.\nPress Enter to close this window.\n"))
      << failed.out;
}

TEST(CommandLine, QuobrinWithoutATrackFileShowsItsUsageOnALine) {
  ScratchDir dir;
  auto r = run_program(QUOBRIN_PATH, {"--"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, on_console("No file defined. Format is: quobrin [trackname].trk/n\n"));
}

}  // namespace
