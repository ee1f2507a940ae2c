// quobrin keeps the dumps it would destroy: dumps that hold other text than
// the new ones, do not rebuild to the track being decoded, and are not the
// unedited dumps of the track they name beside them, go into a new
// earlier-N, where dravolt rebuilds them as they stand. A run that finishes
// an interrupted replacement keeps an edit made meanwhile the same way.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::crlf;
using testing_support::on_console;
using testing_support::ScratchDir;

const std::string kKept = "WARNING: the text files here held other text; they are kept in ";

std::string demo_bytes() {
  return testing_support::demo_track().bytes();
}

std::string other_bytes() {
  testing_support::TrackBuilder b;
  for (int s = 0; s < 4; ++s) b.section(testing_support::wallsubset(s, 1));
  return testing_support::track_file_bytes(b.widthtype(1).grass({1, 2, 3}).image());
}

// The dumps that stand in `folder` of the scratch folder, by name.
std::map<std::string, std::string> dumps_in(const ScratchDir& dir, const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const std::string& name : track::dump_file_names()) {
    if (dir.exists(folder + name)) out[name] = dir.read(folder + name);
  }
  return out;
}

void replace_text(const ScratchDir& dir, const std::string& name, const std::string& from,
                  const std::string& to) {
  std::string text = dir.read(name);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << name << ": " << from;
  dir.write(name, text.replace(at, from.size(), to));
}

testing_support::RunResult run(const char* program, const std::vector<std::string>& args,
                               const ScratchDir& dir) {
  return testing_support::run_program(program, args, dir.path());
}

struct Case {
  std::string name;
  std::function<void(const ScratchDir&)> edit;  // after `quobrin demo.trk`
  std::string track;                            // what quobrin decodes then
  std::string kept_in;                          // the earlier-N expected, or "" for none
  const char* not_under_wine = nullptr;
};

std::vector<Case> cases() {
  return {
      {"the same track twice", nullptr, "demo.trk", ""},
      {"an edited dump",
       [](const ScratchDir& dir) { replace_text(dir, "elevdat.txt", "0000000010", "0000000077"); },
       "demo.trk", "earlier-1"},
      // The unedited dumps of a track that stands beside them hold nothing
      // of the user's; without that track, or with any change, they do.
      {"another track", nullptr, "other.trk", ""},
      {"another track, the first one gone",
       [](const ScratchDir& dir) { ::unlink(dir.file("demo.trk").c_str()); }, "other.trk",
       "earlier-1"},
      {"another track, the first one changed since",
       [](const ScratchDir& dir) { dir.write("demo.trk", dir.read("other.trk")); }, "other.trk",
       "earlier-1"},
      {"another track, a note typed into a dump",
       [](const ScratchDir& dir) {
         replace_text(dir, "grassdat.txt", "At Start", "At Start (raised by one)");
       },
       "other.trk", "earlier-1"},
      {"another track, a dump of a third one",
       [](const ScratchDir& dir) {
         dir.write("third.trk", demo_bytes());
         replace_text(dir, "wallsdat.txt", "demo.trk", "third.trk");
       },
       "other.trk", "earlier-1"},
      {"another track, the first one a link",
       [](const ScratchDir& dir) {
         ASSERT_EQ(::rename(dir.file("demo.trk").c_str(), dir.file("real.trk").c_str()), 0);
         ASSERT_EQ(::symlink("real.trk", dir.file("demo.trk").c_str()), 0);
       },
       "other.trk", "earlier-1", "under wine a Unix symbolic link looks like a plain file"},
      // Written otherwise but read the same: the dumps rebuild to the track.
      {"a number without its zeros",
       [](const ScratchDir& dir) { replace_text(dir, "elevdat.txt", "0000000009", "9"); },
       "demo.trk", ""},
      // A grass row added, rebuilt with --recompute, and that track decoded:
      // its new dumps differ (header word 5), but the earlier rebuild to it.
      {"dumps rebuilt with --recompute",
       [](const ScratchDir& dir) {
         dir.write("grassdat.txt",
                   dir.read("grassdat.txt") + "001 0000000001 0000000002 0000000003 \r\n");
         ASSERT_EQ(run(DRAVOLT_PATH, {"--recompute"}, dir).status, 0);
       },
       "newtrack.trk", ""},
      {"earlier-1 taken under another case",
       [](const ScratchDir& dir) {
         dir.make_folder("EARLIER-1");
         dir.write("earlier-2", "a file of the user's");
         replace_text(dir, "elevdat.txt", "0000000010", "0000000077");
       },
       "demo.trk", "earlier-3"},
      {"one dump only",
       [](const ScratchDir& dir) {
         for (const std::string& name : track::dump_file_names()) {
           if (name != "elevdat.txt") ::unlink(dir.file(name).c_str());
         }
         replace_text(dir, "elevdat.txt", "0000000010", "0000000077");
       },
       "demo.trk", "earlier-1"},
      // A dump that is a link: its target's bytes are kept, the link
      // replaced, its target left alone.
      {"a dump that is a link",
       [](const ScratchDir& dir) {
         replace_text(dir, "headrdat.txt", "0000000001", "0000000002");
         ASSERT_EQ(::rename(dir.file("headrdat.txt").c_str(), dir.file("victim").c_str()), 0);
         ASSERT_EQ(::symlink("victim", dir.file("headrdat.txt").c_str()), 0);
       },
       "demo.trk", "earlier-1",
       "under wine a Unix symbolic link looks like a plain file, and moving it moves its target"},
  };
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class EarlierDumps : public testing::TestWithParam<Case> {};

TEST_P(EarlierDumps, AreKeptWhenTheyHoldOtherText) {
  const Case& c = GetParam();
  if (c.not_under_wine != nullptr && testing_support::under_wine()) {
    GTEST_SKIP() << "Not run under wine: " << c.not_under_wine;
  }
  ScratchDir dir;
  dir.write("demo.trk", demo_bytes());
  dir.write("other.trk", other_bytes());
  ASSERT_EQ(run(QUOBRIN_PATH, {"demo.trk"}, dir).status, 0);
  if (c.edit) c.edit(dir);
  const std::map<std::string, std::string> earlier = dumps_in(dir, "");
  const std::string victim = dir.exists("victim") ? dir.read("victim") : "";
  std::vector<std::string> before = dir.entries();

  // What a run in a folder without dumps prints, and the dumps it writes.
  ScratchDir fresh;
  fresh.write(c.track, dir.read(c.track));
  const auto alone = run(QUOBRIN_PATH, {c.track}, fresh);
  ASSERT_EQ(alone.status, 0);

  const auto r = run(QUOBRIN_PATH, {c.track}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, alone.out + (c.kept_in.empty() ? "" : on_console(kKept + c.kept_in + ".\n")));
  EXPECT_EQ(dumps_in(dir, ""), dumps_in(fresh, ""));
  // The folder afterwards: what stood there, the five dumps and earlier-N.
  for (const std::string& name : track::dump_file_names()) before.push_back(name);
  if (!c.kept_in.empty()) before.push_back(c.kept_in);
  std::sort(before.begin(), before.end());
  before.erase(std::unique(before.begin(), before.end()), before.end());
  EXPECT_EQ(dir.entries(), before);
  if (c.kept_in.empty()) return;

  // earlier-N holds the earlier dumps as they stood, which dravolt rebuilds.
  EXPECT_EQ(dumps_in(dir, c.kept_in + "/"), earlier);
  if (!victim.empty()) {
    EXPECT_EQ(dir.read("victim"), victim);
  }
  if (earlier.size() == 5) {
    ScratchDir copy;
    for (const auto& [name, text] : earlier) copy.write(name, text);
    const auto rebuilt = run(DRAVOLT_PATH, {}, copy);
    const auto kept = testing_support::run_program(DRAVOLT_PATH, {}, dir.file(c.kept_in));
    EXPECT_EQ(kept.status, rebuilt.status);
    EXPECT_EQ(kept.out, rebuilt.out);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlierDumps, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           std::string name = param.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// earlier-N goes inside the folder the dumps are written to.
TEST(EarlierDumps, AreKeptInTheFolderOfTheDumps) {
  ScratchDir dir;
  dir.write("demo.trk", demo_bytes());
  ASSERT_EQ(run(QUOBRIN_PATH, {"-d", "out", "demo.trk"}, dir).status, 0);
  replace_text(dir, "out/elevdat.txt", "0000000010", "0000000077");
  const std::map<std::string, std::string> edited = dumps_in(dir, "out/");
  const auto r = run(QUOBRIN_PATH, {"-d", "out", "demo.trk"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.ends_with(on_console(kKept + "out/earlier-1.\n"))) << r.out;
  EXPECT_EQ(dumps_in(dir, "out/earlier-1/"), edited);
  EXPECT_FALSE(dir.exists("earlier-1"));
}

// Killed part way through a quiet replacement, then an edit to a dump not
// yet replaced: the run that finishes the replacement keeps the edit.
TEST(EarlierDumps, EditMadeWhileInterruptedIsKept) {
  if (testing_support::under_wine()) {
    GTEST_SKIP() << "the test-only builds and SIGKILL are POSIX";
  }
  ScratchDir dir;
  dir.write("demo.trk", demo_bytes());
  ASSERT_EQ(run(QUOBRIN_PATH, {"demo.trk"}, dir).status, 0);
  const std::map<std::string, std::string> fresh = dumps_in(dir, "");
  testing_support::RunLimits limits;
  limits.environment = {{"RUN_POINT", "moving elevdat.txt"},
                        {"RUN_POINT_SIGNAL", std::to_string(SIGKILL)}};
  ASSERT_EQ(
      testing_support::run_program(QUOBRIN_AT_POINTS_PATH, {"demo.trk"}, dir.path(), limits).signal,
      SIGKILL);
  replace_text(dir, "grassdat.txt", "0000000040", "0000000041");
  const std::string edited = dir.read("grassdat.txt");

  const auto r = run(DRAVOLT_PATH, {}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with(
      on_console("Finished replacing the text files of demo.trk, interrupted earlier.\n" + kKept +
                 "earlier-1.\n")))
      << r.out;
  EXPECT_EQ(dumps_in(dir, ""), fresh);
  EXPECT_EQ(dumps_in(dir, "earlier-1/"),
            (std::map<std::string, std::string>{{"grassdat.txt", edited}}));
}

}  // namespace
