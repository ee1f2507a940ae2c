// tavmerk end to end: the built program in a fresh folder with PFLAVOR.EXE,
// HEADER.TXT and a packed file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>

#include "tests/scratch.h"

namespace {

using testing_support::on_console;
using testing_support::run_program;
using testing_support::ScratchDir;

// Runs the built tavmerk in fresh folders and compares its exit status and exact console text, and
// in all but the FIFO probe also what the folder holds afterwards. The strings that follow are the
// expected console text and patch bytes shared by the tests; they are built from one another, so a
// string must stay below those it uses. Table-driven tests cover successful patches, refused
// headers and targets that cannot be written. The parameterised suite at the end snapshots the
// folder and a second one outside it around each run, to show that a refused target leaves both
// unchanged.
const std::string kRule = std::string(64, '*') + "\n";
const std::string kPurpose =
    "TAVMERK.exe - patch for PFLAVOR.exe when packing track 3do files.\n"
    "For use with the program PFLAVOR.EXE on repacked into the track 3do file\n";
const std::string kRights =
    "Copyright (c) 2026 the Tavmerk authors. Licensed under the MIT licence.\n";
// The banner is printed before and after the "Found" line. A run without PFLAVOR.EXE stops after
// the first one, so that case spells out its text itself instead of using this string.
const std::string kBanners =
    "\n\n" + kRule + kRights +
    "Free to use, copy, modify and sell, keeping this notice; no warranty.\n" + kRule + kPurpose +
    "\n\nFound... Pflavor.exe file.\n" + "\n" + kRule + kRights +
    "Free to use, copy, modify and sell, keeping this notice; no warranty.\n" + kRule + kPurpose;
// The layout tavmerk reads: the file name, three numbers, a line of text, two more numbers, then 8
// raw bytes with no line end of their own.
const std::string kHeader = "track.3do\n1\n2\n3\nline five\n4\n5\nABCDEFGH";
// The 28 bytes expected from kHeader: numbers 1 to 5 as little-endian 32-bit values (20 bytes),
// then the 8 tail bytes; "line five" leaves no trace. The explicit length 20 is needed because the
// literal holds zero bytes, and without it the string would end after the first byte.
const std::string kBlock = std::string("\1\0\0\0\2\0\0\0\3\0\0\0\4\0\0\0\5\0\0\0", 20) + "ABCDEFGH";

// TAVMERK_PATH comes from the build. No arguments are passed, so the folder's files alone decide
// what a run does.
testing_support::RunResult tavmerk(const ScratchDir& dir,
                                   const testing_support::RunLimits& limits = {}) {
  return run_program(TAVMERK_PATH, {}, dir.path(), limits);
}

TEST(Tavmerk, PatchesTheStartOfThePackedFile) {
  // The last two fields have defaults, so a case names a header or read warnings only when it
  // differs from the plain kHeader run. In the tail cases the block is cut and filled up to 28
  // bytes again: "ABC" gives 20 + 3 bytes and five FF, "ABCDEFG" gives 27 and one.
  struct Case {
    const char* name;
    std::string before;  // the packed file, or "-" when there is none
    std::string after;
    std::string warning;  // before "Patch done."
    std::string header = kHeader;
    std::string read_warnings = "";  // once header.txt is read
  } cases[] = {
      {"missing: created with exactly 28 bytes, and said so", "-", kBlock,
       "WARNING: track.3do did not exist; it was created holding the 28 bytes alone.\n"},
      {"10 bytes: grows to 28", std::string(10, 'z'), kBlock, ""},
      {"longer: keeps its length and later bytes", std::string(100, 'z'),
       kBlock + std::string(72, 'z'), ""},
      {"UTF-8 byte order mark before the name", std::string(30, 'z'), kBlock + "zz", "",
       "\xEF\xBB\xBF" + kHeader},
      {"text after numbers 4 and 5", std::string(28, 'z'), kBlock, "",
       "track.3do\n1\n2\n3\nline five\n4 four\n5\tfifth number\r\nABCDEFGH",
       "WARNING: header.txt:6: the text after number 4 on this line, \"four\", is not read.\n"
       "WARNING: header.txt:7: the text after number 5 on this line, \"fifth number\", is not "
       "read.\n"},
      {"tail bytes cut short", std::string(28, 'z'), kBlock.substr(0, 23) + "\xFF\xFF\xFF\xFF\xFF",
       "", "track.3do\n1\n2\n3\nline five\n4\n5\nABC",
       "WARNING: header.txt:8: header.txt ends before the 8 bytes after number 5 are complete: the "
       "last 5 were patched as FF.\n"},
      {"one tail byte short", std::string(28, 'z'), kBlock.substr(0, 27) + "\xFF", "",
       "track.3do\n1\n2\n3\nline five\n4\n5\nABCDEFG",
       "WARNING: header.txt:8: header.txt ends before the 8 bytes after number 5 are complete: the "
       "last 1 was patched as FF.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // An empty file is enough, as only its presence counts here. The spelling of all three names
    // differs from the other tests on purpose: the program has to find them whatever their case.
    dir.write("pflavor.exe", "");
    dir.write("Header.Txt", c.header);
    if (c.before != "-") dir.write("TRACK.3DO", c.before);
    auto r = tavmerk(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, on_console(kBanners + "\n\nReading... header.txt file.\n" + c.read_warnings +
                                "Patching...track.3do file.\n" + c.warning + "Patch done.\n"));
    EXPECT_EQ(r.err, "");
    // An existing file keeps its spelling TRACK.3DO although the header and the messages say
    // track.3do; only a newly created file takes the header's spelling.
    EXPECT_EQ(dir.read(c.before == "-" ? "track.3do" : "TRACK.3DO"), c.after);
    // Three entries in either case: a fourth would mean that track.3do was created beside
    // TRACK.3DO, or that a work file was left behind.
    EXPECT_EQ(dir.entries().size(), 3u);
  }
}

TEST(Tavmerk, FailuresPatchAndCreateNothing) {
  // Each case stops the program before it touches the packed file. The number beyond 32 bits is
  // 2^32 + 300, which would pass as 300 if it were allowed to wrap. In the UTF-16 case the octal
  // escape \000 takes all three digits, so the 1 after it is a character of its own; the length 14
  // keeps the zero bytes.
  struct Case {
    const char* name;
    bool pflavor;
    std::string header;  // "-" for none
    std::string console;
  } cases[] = {
      {"no PFLAVOR.EXE", false, kHeader,
       "\n\n" + kRule + kRights +
           "Free to use, copy, modify and sell, keeping this notice; no warranty.\n" + kRule +
           kPurpose +
           "\n\nThe program can not open or find the PFLAVOR.EXE file.\n"
           "The Output files from Halvick's Pflavor.exe program in the same directory\n"
           "or path as this program for this patch to work\n"},
      {"no HEADER.TXT", true, "-", kBanners + "Can not open the header.txt file.\n"},
      {"plus sign for number 2", true, "track.3do\n1\n+2\n3\nx\n4\n5\nABCDEFGH",
       kBanners + "\n\nReading... header.txt file.\nheader.txt:3: number 2 is due but \"+2\" "
                  "stands there.\n"},
      {"text glued to number 2", true, "track.3do\n1\n4a\n3\nx\n4\n5\nABCDEFGH",
       kBanners + "\n\nReading... header.txt file.\nheader.txt:3: number 2 is followed by \"a\"; "
                  "write the number alone on its line.\n"},
      {"empty HEADER.TXT", true, "",
       kBanners + "\n\nReading... header.txt file.\nheader.txt:1: the file name is missing.\n"},
      {"number beyond 32 bits", true, "track.3do\n1\n2\n3\nx\n4294967596\n5\nABCDEFGH",
       kBanners +
           "\n\nReading... header.txt file.\nheader.txt:6: number 4 does not fit in 32 bits.\n"},
      {"name with terminal escapes", true, "\x1b]0;PWNED\a\x1b[2J" + kHeader,
       kBanners +
           "\n\nReading... header.txt file.\nheader.txt:1: ?]0;PWNED??[2Jtrack.3do holds control "
           "characters; put the packed file's name there.\n"},
      {"saved as UTF-16", true, std::string("\xFF\xFEt\0r\0.\0\n\0001\0\n\0", 14),
       kBanners + "\n\nReading... header.txt file.\nheader.txt:1: number 1 is missing, which "
                  "looks like UTF-16 text: save it as plain text.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (c.pflavor) dir.write("PFLAVOR.EXE", "");
    if (c.header != "-") dir.write("HEADER.TXT", c.header);
    // The target exists in every case, so a patch made in spite of the error would show in its
    // bytes.
    dir.write("track.3do", "packed file");
    const auto before = dir.entries();
    auto r = tavmerk(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, on_console(c.console));
    EXPECT_EQ(dir.read("track.3do"), "packed file");
    EXPECT_EQ(dir.entries(), before);
  }
}

TEST(Tavmerk, TargetThatCannotBeOpenedOrWritten) {
  // A limit of 10 bytes lies below the 28 to be written, so the write fails part way as on a full
  // disk. It does not touch the console text, which goes through a pipe. "Patching..." is expected
  // only there, since the folder and the FIFO are refused earlier.
  struct Case {
    const char* name;
    std::string target;
    long file_size_limit;
    std::string console;
  } cases[] = {
      {"folder", "packed", -1, "Can not open the file packed.\n"},
      {"FIFO", "fifo", -1, "Can not open the file fifo.\n"},  // not a regular file, and no wait
      {"new file on a full disk", "new.3do", 10,
       "Patching...new.3do file.\nCan not write the file new.3do.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("PFLAVOR.EXE", "");
    dir.write("HEADER.TXT", c.target + "\n1\n2\n3\nx\n4\n5\nABCDEFGH");
    dir.make_folder("packed");
    // Opening a FIFO for writing normally waits for a reader, and there is none here. A program
    // that did so would stay silent until run_program's helper kills it, and the status would be
    // -1 instead of 1.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    const auto before = dir.entries();
    testing_support::RunLimits limits;
    limits.file_size_limit = c.file_size_limit;
    auto r = tavmerk(dir, limits);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, on_console(kBanners + "\n\nReading... header.txt file.\n" + c.console));
    // For the new file this also demands that the partly written new.3do is removed again.
    EXPECT_EQ(dir.entries(), before);
  }
}

// A FIFO at the target is refused by its entry, never opened: a reader
// waiting on it would see a writer come and go (POLLHUP) and take that for
// an empty file.
TEST(Tavmerk, FifoAtTheTargetIsNotOpened) {
  if (testing_support::under_wine()) GTEST_SKIP() << "Not run under wine: Windows has no FIFOs";
  ScratchDir dir;
  dir.write("PFLAVOR.EXE", "");
  dir.write("HEADER.TXT", kHeader);
  ASSERT_EQ(::mkfifo(dir.file("track.3do").c_str(), 0644), 0);
  // O_NONBLOCK lets the reading end open at once although no writer exists. With a reader present,
  // an open for writing would succeed, so a refusal cannot come from a missing reader.
  const int reader = ::open(dir.file("track.3do").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto r = tavmerk(dir);
  pollfd waiting{reader, POLLIN, 0};
  // The program has ended by now, so no waiting time is needed: 0 means no event is pending, while
  // a writer that came and went would have left POLLHUP.
  EXPECT_EQ(::poll(&waiting, 1, 0), 0) << "the FIFO was opened for writing";
  ::close(reader);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, on_console(kBanners + "\n\nReading... header.txt file.\n" +
                              "Can not open the file track.3do.\n"));
}

}  // namespace

namespace {

// tavmerk writes only the file it names: never through a link in its place
// or a second name of another file. Each case is a test of its own, so that
// those wine has no form of show as skipped there.
struct TargetCase {
  const char* name;
  // Runs after the usual files are written and before the snapshot, so it may replace any of them.
  std::function<void(const ScratchDir& dir, const ScratchDir& outside)> setup;
  // What follows the "Reading..." line on the console.
  std::string message;
  // The reason to skip the case under wine, or null when it runs there too.
  const char* not_under_wine = nullptr;
};

// Under wine a Unix symbolic link looks like the file it leads to.
const char* const kWineSeesNoLinks =
    "under wine a symbolic link looks like a plain file, and wine makes no Windows links";

// The target is stored as given, so a bare name such as "PFLAVOR.EXE" is looked up in the link's
// own folder, not in the test's working directory. A failed ASSERT leaves only this helper; the
// test itself goes on.
void link_to(const std::string& target, const std::string& link) {
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
}

// Unlike a symbolic link's target, the existing file must be there already and on the same file
// system; both scratch folders are made under the one temporary directory.
void hard_link(const std::string& existing, const std::string& name) {
  ASSERT_EQ(::link(existing.c_str(), name.c_str()), 0) << name;
}

const std::string kIsLink =
    "track.3do is a link; tavmerk patches only a plain file in this folder.\n";
const std::string kHardLinked =
    "track.3do has other names (hard links); tavmerk patches only a file of its own.\n";
;

// The first five cases put a symbolic link at the target, the next two a hard link, and the last
// two leave the target a plain file but make an input a link to it.
const TargetCase kTargetCases[] = {
    {"link to PFLAVOR.EXE",
     [](const ScratchDir& dir, const ScratchDir&) {
       link_to("PFLAVOR.EXE", dir.file("track.3do"));
     },
     kIsLink, kWineSeesNoLinks},
    {"link to HEADER.TXT",
     [](const ScratchDir& dir, const ScratchDir&) { link_to("HEADER.TXT", dir.file("track.3do")); },
     kIsLink, kWineSeesNoLinks},
    {"link to a file outside the folder",
     [](const ScratchDir& dir, const ScratchDir& outside) {
       link_to(outside.file("victim"), dir.file("track.3do"));
     },
     kIsLink, kWineSeesNoLinks},
    {"link under another case",
     [](const ScratchDir& dir, const ScratchDir&) {
       // The link is found under its other spelling, yet the message names the file as the header
       // does.
       link_to("PFLAVOR.EXE", dir.file("TRACK.3DO"));
     },
     kIsLink, kWineSeesNoLinks},
    {"link to a file not there yet",
     [](const ScratchDir& dir, const ScratchDir& outside) {
       // A dangling link: writing through it would create new.bin outside, which the second
       // folder's snapshot would show.
       link_to(outside.file("new.bin"), dir.file("track.3do"));
     },
     kIsLink, kWineSeesNoLinks},
    {"second name of PFLAVOR.EXE",
     [](const ScratchDir& dir, const ScratchDir&) {
       hard_link(dir.file("PFLAVOR.EXE"), dir.file("track.3do"));
     },
     kHardLinked},
    {"second name of a file outside the folder",
     [](const ScratchDir& dir, const ScratchDir& outside) {
       hard_link(outside.file("victim"), dir.file("track.3do"));
     },
     kHardLinked},
    {"HEADER.TXT a link to it",
     [](const ScratchDir& dir, const ScratchDir&) {
       // The header text is copied before HEADER.TXT is removed, so that the program still reads a
       // valid header through the link and gets as far as comparing the two files.
       dir.write("track.3do", dir.read("HEADER.TXT"));
       ::unlink(dir.file("HEADER.TXT").c_str());
       link_to("track.3do", dir.file("HEADER.TXT"));
     },
     "track.3do is the same file as HEADER.TXT; tavmerk patches only the packed file.\n"},
    {"PFLAVOR.EXE a link to it",
     [](const ScratchDir& dir, const ScratchDir&) {
       dir.write("track.3do", "packed file");
       ::unlink(dir.file("PFLAVOR.EXE").c_str());
       link_to("track.3do", dir.file("pflavor.exe"));
     },
     "track.3do is the same file as PFLAVOR.EXE; tavmerk patches only the packed file.\n"},
};

// Every entry and what it holds: a link's target, a file's bytes.
std::map<std::string, std::string> contents(const ScratchDir& dir) {
  std::map<std::string, std::string> out;
  for (const std::string& name : dir.entries()) {
    const auto path = std::filesystem::path(dir.file(name));
    // The link test comes first because exists and read follow links: a dangling link would
    // otherwise look absent, and a live one would be recorded as the bytes it leads to.
    out[name] = std::filesystem::is_symlink(path)
                    ? "-> " + std::filesystem::read_symlink(path).string()
                : std::filesystem::exists(path) ? dir.read(name)
                                                : "";
  }
  return out;
}

// GoogleTest finds this by its name and argument type, and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const TargetCase& c, std::ostream* out) {
  *out << c.name;
}

class TavmerkTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(TavmerkTarget, WritesNothingThroughALinkOrASecondName) {
  const TargetCase& c = GetParam();
  if (c.not_under_wine != nullptr && testing_support::under_wine()) {
    GTEST_SKIP() << "Not run under wine: " << c.not_under_wine;
  }
  ScratchDir dir, outside;
  // Written before setup runs, since a hard link needs an existing file to point to.
  outside.write("victim", "a file outside the folder");
  dir.write("PFLAVOR.EXE", "the packing tool");
  dir.write("HEADER.TXT", kHeader);
  c.setup(dir, outside);
  // Taken after setup, so the links themselves are part of what must stay unchanged.
  const auto before = contents(dir);
  const auto outside_before = contents(outside);
  auto r = tavmerk(dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, on_console(kBanners + "\n\nReading... header.txt file.\n" + c.message));
  EXPECT_EQ(contents(dir), before);
  EXPECT_EQ(contents(outside), outside_before);
}

INSTANTIATE_TEST_SUITE_P(Tavmerk, TavmerkTarget, testing::ValuesIn(kTargetCases),
                         [](const testing::TestParamInfo<TargetCase>& instance) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // wants each name once, so "link to PFLAVOR.EXE" becomes
                           // link_to_PFLAVOR_EXE. New cases need names that still differ after
                           // that change.
                           return testing_support::test_name(instance.param.name);
                         });

}  // namespace
