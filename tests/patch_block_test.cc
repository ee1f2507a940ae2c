/*
 * Checks how HEADER.TXT becomes a 28-byte block and a target name, and which message a bad text
 * gives. The table tests send raw file bytes through block_of, which returns the block in hex or
 * the refusal, so one string comparison covers both outcomes. The tests of the target name call
 * read_header_text themselves, because the hex does not show the name.
 */
#include "patcher/patch_block.h"

#include <gtest/gtest.h>

#include "base/text_mode.h"

namespace {

using patcher::read_header_text;

std::string hex(const std::string& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (char ch : bytes) {
    // Where char is signed, 0xFF would be -1 and its shifted value a negative index. As unsigned
    // char it is 255, and both halves pick digit 15, giving FF.
    const auto c = static_cast<unsigned char>(ch);
    if (!out.empty()) out += ' ';
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// HEADER.TXT as raw file bytes, to the PatchBlock's 28 bytes in hex.
std::string block_of(std::string raw) {
  auto r = read_header_text(platform::to_text_mode(raw));
  // A refusal comes back in place of the hex, so a case that expects a block and is refused shows
  // the message in its mismatch.
  if (r.report.failure) return *r.report.failure;
  return hex(r.block.bytes());
}

TEST(HeaderText, NumbersAndTailBytes) {
  struct Case {
    const char* name;
    std::string raw;
    std::string block;
  } cases[] = {
      {"one item a line, tail across lines",
       "t.3do\n-1\n4294967295\n-2147483648\nskipped line\n2147483648 rest\n300\nPQ\nRSTUV\n",
       "FF FF FF FF FF FF FF FF 00 00 00 80 00 00 00 80 2C 01 00 00 50 51 0A 52 53 54 55 56"},
      {"CR LF reads as LF",
       "t.3do\r\n-1\r\n4294967295\r\n-2147483648\r\nskipped line\r\n2147483648 rest\r\n300\r\n"
       "PQ\r\nRSTUV\r\n",
       "FF FF FF FF FF FF FF FF 00 00 00 80 00 00 00 80 2C 01 00 00 50 51 0A 52 53 54 55 56"},
      {"leading zeros do not count toward the range",
       "t\n0000000000004294967295\n-00002\n3\nx\n4\n5\n",
       "FF FF FF FF FE FF FF FF 03 00 00 00 04 00 00 00 05 00 00 00 FF FF FF FF FF FF FF FF"},
      {"a UTF-8 byte order mark is dropped", "\xEF\xBB\xBFt\n1\n2\n3\nx\n4\n5\nABCDEFGH",
       "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 41 42 43 44 45 46 47 48"},
      {"ends after number 5: tail bytes 0xFF", "t\n1\n2\n3\nx\n4\n5\n",
       "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 FF FF FF FF FF FF FF FF"},
      {"byte 26 ends the text",
       "t\n1\n2\n3\nx\n4\n5\nAB\x1a"
       "CDEF",
       "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 41 42 FF FF FF FF FF FF"},
      {"empty lines after number 3 are passed over", "t\n1\n2\n3\n\n\n\nx\n4\n5\nABCDEFGH",
       "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 41 42 43 44 45 46 47 48"},
      {"line 5 of 79 characters leaves its line feed to the skip before number 4",
       "t\n1\n2\n3\n" + std::string(79, 'x') + "\n4\n5\nABCDEFGH",
       "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 41 42 43 44 45 46 47 48"},
      {"a tail byte 0x0A is kept", "t\n1\n2\n3\nx\n4\n5\n\n\n\n\n\n\n\n\n",
       "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 0A 0A 0A 0A 0A 0A 0A 0A"},
  };
  for (const Case& c : cases) EXPECT_EQ(block_of(c.raw), c.block) << c.name;
}

// HEADER.TXT as a UTF-16 editor saves it, with or without its mark.
std::string utf16(std::string_view text, bool little_endian, bool mark) {
  std::string out = mark ? (little_endian ? "\xFF\xFE" : "\xFE\xFF") : "";
  // The zero byte follows the character in little endian and precedes it in big endian: 't' is 74
  // 00 or 00 74. The braces build a string of exactly two chars, so the zero is kept.
  for (char c : text) out += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  return out;
}

TEST(HeaderText, MissingItemsAreRefusedWithTheirLine) {
  struct Case {
    std::string raw;
    std::string message;
  } cases[] = {
      {"", "header.txt:1: the file name is missing.\n"},
      {" \n\t\n", "header.txt:3: the file name is missing.\n"},
      {"t\n+5\n2\n3\n", "header.txt:2: number 1 is missing.\n"},
      {"t\nabc\n2\n3\n", "header.txt:2: number 1 is missing.\n"},
      {"t\n1\n2\n", "header.txt:4: number 3 is missing.\n"},
      {"t\n1\n2\n3\nx\n4\n", "header.txt:7: number 5 is missing.\n"},
      {"t\n1\n2\n3\nx\n-\n5\n", "header.txt:6: number 4 is missing.\n"},
      {"t\n1\n2\x1a"
       "3\nx\n4\n5\n",
       "header.txt:3: number 3 is missing.\n"},
      // With exactly 80 characters on line 5, number 4 meets its last one.
      {"t\n1\n2\n3\n" + std::string(80, 'x') + "\n4\n5\n", "header.txt:5: number 4 is missing.\n"},
      {"t\n4294967296\n2\n3\n", "header.txt:2: number 1 does not fit in 32 bits.\n"},
      {"t\n1\n-2147483649\n3\n", "header.txt:3: number 2 does not fit in 32 bits.\n"},
      {"t\n1\n2\n3\nx\n4\n30000000000000000000000000000 five\n",
       "header.txt:7: number 5 does not fit in 32 bits.\n"},
      {utf16("t.3do\n1\n2\n3\nx\n4\n5\nABCDEFGH", true, true),
       "header.txt:1: number 1 is missing, which looks like UTF-16 text: save it as plain text.\n"},
      {utf16("t.3do\n1\n2\n3\nx\n4\n5\nABCDEFGH", false, true),
       "header.txt:1: number 1 is missing, which looks like UTF-16 text: save it as plain text.\n"},
      {utf16("12\n1\n2\n3\nx\n4\n5\nABCDEFGH", true, false),
       "header.txt:1: number 2 is missing, which looks like UTF-16 text: save it as plain text.\n"},
      {utf16("t.3do\n1\n2\n3\nx\n4\n5\nABCDEFGH", false, false),
       "header.txt:1: the file name is missing, which looks like UTF-16 text: save it as plain "
       "text.\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(block_of(c.raw), c.message) << c.raw;
}

TEST(HeaderText, NameIsTakenWhole) {
  std::string raw = "a_rather_long_packed_file_name.3do\n1\n2\n3\nx\n4\n5\n";
  auto r = read_header_text(platform::to_text_mode(raw));
  // The name has 34 characters, more than the whole 28-byte block, and must come back uncut.
  EXPECT_EQ(r.block.target, "a_rather_long_packed_file_name.3do");
}

}  // namespace

namespace {

TEST(HeaderText, TargetMustBeAPlainNameInThisFolderAndNotAnInput) {
  // Everything after the name is valid, so a refusal can only be about the name.
  const std::string numbers = "\n1\n2\n3\nx\n4\n5\nABCDEFGH";
  const char* kNotHere = " is not a file name in this folder.\n";
  const char* kOwnInput = " is one of tavmerk's own inputs.\n";
  struct Case {
    std::string name;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"../x.bin", kNotHere},    {"/tmp/x.bin", kNotHere},   {"sub\\x.bin", kNotHere},
      {"C:x.bin", kNotHere},     {"a:b", kNotHere},          {".", kNotHere},
      {"..", kNotHere},          {"con", kNotHere},          {"NUL.txt", kNotHere},
      {"Com1", kNotHere},        {"LPT9.3do", kNotHere},     {"aux.", kNotHere},
      {"PRN", kNotHere},         {"pflavor.exe", kOwnInput}, {"HEADER.TXT", kOwnInput},
      {"Header.txt", kOwnInput}, {"HEADER.TXT.", kOwnInput}, {"pflavor.exe..", kOwnInput},
      {"COM0", kNotHere},        {"COM10", nullptr},         {"console.3do", nullptr},
      {"LPT.3do", nullptr},      {"..x", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = read_header_text(c.name + numbers);
    if (c.refusal == nullptr) {
      ASSERT_FALSE(r.report.failed());
    } else {
      // Checked before the message is read through the optional; an ASSERT ends the whole test at
      // the first bad case, which the trace names.
      ASSERT_TRUE(r.report.failed());
      EXPECT_EQ(*r.report.failure, "header.txt:1: " + c.name + c.refusal);
    }
  }
  // The line named is the one where the name stands.
  auto r = read_header_text("\n\n  ../x" + numbers);
  EXPECT_EQ(*r.report.failure, std::string("header.txt:3: ../x") + kNotHere);
}

}  // namespace
