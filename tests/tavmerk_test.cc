// tavmerk end to end: the built program in a fresh folder with PFLAVOR.EXE,
// HEADER.TXT and a packed file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/scratch.h"

namespace {

using testing_support::crlf;
using testing_support::run_program;
using testing_support::ScratchDir;

const std::string kRule = std::string(64, '*') + "\n";
const std::string kPurpose =
    "TAVMERK.exe - patch for PFLAVOR.exe when packing track 3do files.\n"
    "For use with the program PFLAVOR.EXE on repacked into the track 3do file\n";
const std::string kRights = "Copyright (c) 2026 the Tavmerk authors. All rights reserved.\n";
const std::string kBanners =
    "\n\n" + kRule + kRights + "Freeware: this program may not be sold.\n" + kRule + kPurpose +
    "\n\nFound... Pflavor.exe file.\n" + "\n" + kRule + kRights +
    "Not to be passed on without the authors' permission.\n" + kRule + kPurpose;
const std::string kHeader = "track.3do\n1\n2\n3\nline five\n4\n5\nABCDEFGH";
const std::string kBlock = std::string("\1\0\0\0\2\0\0\0\3\0\0\0\4\0\0\0\5\0\0\0", 20) + "ABCDEFGH";

testing_support::RunResult tavmerk(const ScratchDir& dir,
                                   const testing_support::RunLimits& limits = {}) {
  return run_program(TAVMERK_PATH, {"ignored"}, dir.path(), limits);
}

TEST(Tavmerk, PatchesTheStartOfThePackedFile) {
  struct Case {
    const char* name;
    std::string before;  // the packed file, or "-" when there is none
    std::string after;
    std::string warning;  // before "Patch done."
    std::string header = kHeader;
  } cases[] = {
      {"missing: created with exactly 28 bytes, and said so", "-", kBlock,
       "WARNING: track.3do did not exist; it was created holding the 28 bytes alone.\n"},
      {"10 bytes: grows to 28", std::string(10, 'z'), kBlock, ""},
      {"longer: keeps its length and later bytes", std::string(100, 'z'),
       kBlock + std::string(72, 'z'), ""},
      {"UTF-8 byte order mark before the name", std::string(30, 'z'), kBlock + "zz", "",
       "\xEF\xBB\xBF" + kHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("pflavor.exe", "");
    dir.write("Header.Txt", c.header);
    if (c.before != "-") dir.write("TRACK.3DO", c.before);
    auto r = tavmerk(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, crlf(kBanners + "\n\nReading... header.txt file.\n" +
                          "Patching...track.3do file.\n" + c.warning + "Patch done.\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read(c.before == "-" ? "track.3do" : "TRACK.3DO"), c.after);
    EXPECT_EQ(dir.entries().size(), 3u);
  }
}

TEST(Tavmerk, FailuresPatchAndCreateNothing) {
  struct Case {
    const char* name;
    bool pflavor;
    std::string header;  // "-" for none
    std::string console;
  } cases[] = {
      {"no PFLAVOR.EXE", false, kHeader,
       "\n\n" + kRule + kRights + "Freeware: this program may not be sold.\n" + kRule + kPurpose +
           "\n\nThe program can not open or find the PFLAVOR.EXE file.\n"
           "The Output files from Halvick's Pflavor.exe program in the same directory\n"
           "or path as this program for this patch to work\n"},
      {"no HEADER.TXT", true, "-", kBanners + "Can not open the header.txt file.\n"},
      {"plus sign for number 2", true, "track.3do\n1\n+2\n3\nx\n4\n5\nABCDEFGH",
       kBanners + "\n\nReading... header.txt file.\nheader.txt:3: number 2 is missing.\n"},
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
    dir.write("track.3do", "packed file");
    const auto before = dir.entries();
    auto r = tavmerk(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, crlf(c.console));
    EXPECT_EQ(dir.read("track.3do"), "packed file");
    EXPECT_EQ(dir.entries(), before);
  }
}

TEST(Tavmerk, TargetThatCannotBeOpenedOrWritten) {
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
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    const auto before = dir.entries();
    testing_support::RunLimits limits;
    limits.file_size_limit = c.file_size_limit;
    auto r = tavmerk(dir, limits);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, crlf(kBanners + "\n\nReading... header.txt file.\n" + c.console));
    EXPECT_EQ(dir.entries(), before);
  }
}

}  // namespace
