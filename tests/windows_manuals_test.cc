// The manuals of the Windows zip, end to end under wine: every example line
// that starts with one of the three programs is run as cmd would run it
// pasted (the part before a pipe, its words as the arguments), in a folder
// that holds the files the examples name. None may take a comment for
// arguments: a word such as "#" would be a folder or a file to open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scratch.h"
#include "tests/track_builder.h"

namespace {

using testing_support::ScratchDir;

// The lines of the manual's EXAMPLES section, CR LF and indent dropped.
std::vector<std::string> example_lines(const std::string& manual) {
  std::ifstream in(manual, std::ios::binary);
  std::vector<std::string> out;
  bool examples = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != ' ') {
      examples = line == "EXAMPLES";
      continue;
    }
    const std::size_t start = line.find_first_not_of(' ');
    if (examples && start != std::string::npos) out.push_back(line.substr(start));
  }
  return out;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('|')));
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(WindowsManuals, ExamplesRunAsPastedIntoCmd) {
  if (!testing_support::under_wine()) {
    GTEST_SKIP() << "the plain-text manuals are the Windows build's; the Linux pages' examples "
                    "are for a Unix shell, where # starts a comment";
  }
  const char* folder = std::getenv("QUOBRIN_TEST_PROGRAMS");
  ASSERT_NE(folder, nullptr);
  const std::pair<const char*, const char*> programs[] = {
      {"quobrin", QUOBRIN_PATH}, {"dravolt", DRAVOLT_PATH}, {"tavmerk", TAVMERK_PATH}};
  const std::string track = testing_support::demo_track().bytes();
  int run = 0;
  for (const char* manual : {"quobrin", "dravolt", "tavmerk"}) {
    const std::vector<std::string> lines =
        example_lines(std::string(folder) + "/" + manual + ".txt");
    ASSERT_FALSE(lines.empty()) << manual << ".txt has no examples";
    ScratchDir dir;
    for (const char* name : {"demo.trk", "MONZA.TRK", "a.trk", "b.trk", "c.trk"}) {
      dir.write(name, track);
    }
    dir.make_folder("TRACKS");
    dir.write("TRACKS/MONZA.TRK", track);
    dir.write("PFLAVOR.EXE", "");
    dir.write("HEADER.TXT", "track.3do\n1\n2\n3\nx\n4\n5\nABCDEFGH");
    dir.write("track.3do", std::string(40, 'p'));
    for (const std::string& line : lines) {
      const std::vector<std::string> args = words(line);
      for (const auto& [name, path] : programs) {
        if (args.empty() || args[0] != name) continue;
        SCOPED_TRACE(std::string(manual) + ".txt: " + line);
        const auto r = testing_support::run_program(
            path, std::vector<std::string>(args.begin() + 1, args.end()), dir.path());
        EXPECT_EQ(r.out.find("is not a folder"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Can not open #"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("unknown option"), std::string::npos) << r.out;
        ++run;
      }
    }
  }
  EXPECT_GE(run, 15);
}

}  // namespace
