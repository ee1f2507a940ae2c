#include "encoder/dump_text.h"

#include <gtest/gtest.h>

#include "platform/text_mode.h"

namespace {

using encoder::DumpText;

TEST(ReadDumpNumber, SyntaxAndWrapping) {
  struct Case {
    std::string text;
    int32_t value;  // when `failure` is empty
    std::string failure;
  } cases[] = {
      {"0000000300", 300, ""},
      {"-0000000002", -2, ""},
      {" \t\n\v\f 5 ", 5, ""},
      {"2147483648", INT32_MIN, ""},
      {"4294967296", 0, ""},
      {"4294967297", 1, ""},
      {"-1", -1, ""},
      {"+5", 0, "f.txt:1: a number is due but \"+5\" stands there.\n"},
      {"\n\n  abc def", 0, "f.txt:3: a number is due but \"abc\" stands there.\n"},
      {"- 5", 0, "f.txt:1: a number is due but \"-\" stands there.\n"},
      {"-x", 0, "f.txt:1: a number is due but \"-x\" stands there.\n"},
      {"\x80\x01z", 0, "f.txt:1: a number is due but \"\\x80\\x01z\" stands there.\n"},
      {"", 0, "f.txt:1: a number is due but the file ends.\n"},
      {"\n \n", 0, "f.txt:3: a number is due but the file ends.\n"},
      {std::string(30, 'w'), 0,
       "f.txt:1: a number is due but \"" + std::string(20, 'w') + "\" stands there.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const platform::Bytes input(c.text);
    DumpText text("f.txt", input);
    int32_t holder = 77;
    const bool read = text.read_dump_number(holder);
    if (c.failure.empty()) {
      EXPECT_TRUE(read);
      EXPECT_EQ(holder, c.value);
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(text.failure(), c.failure);
      EXPECT_EQ(holder, 77);
    }
  }
}

TEST(ReadDumpNumber, StopsAtTheFirstCharacterAfterTheDigits) {
  const platform::Bytes input("12abc");
  DumpText text("f.txt", input);
  int32_t v = 0;
  EXPECT_TRUE(text.read_dump_number(v));
  EXPECT_EQ(v, 12);
  EXPECT_FALSE(text.read_dump_number(v));
  EXPECT_EQ(text.failure(), "f.txt:1: a number is due but \"abc\" stands there.\n");
}

TEST(SkipDumpLine, AtMost179CharactersAndLinesCountedAsAnEditorDoes) {
  // A first line of 200 characters takes two skips; the third skip then takes
  // the second line and reading starts on line 3.
  std::string long_line(200, 'x');
  const platform::Bytes lines(long_line + "\nsecond\n7 oops");
  DumpText text("f.txt", lines);
  for (int k = 0; k < 3; ++k) text.skip_dump_line();
  int32_t v = 0;
  EXPECT_TRUE(text.read_dump_number(v));
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(text.read_dump_number(v));
  EXPECT_EQ(text.failure(), "f.txt:3: a number is due but \"oops\" stands there.\n");

  // Carriage returns do not count toward the 179: CR LF lines of 178
  // characters are skipped whole.
  for (const std::string end : {"\n", "\r\n", "\r\r\r\n"}) {
    const platform::Bytes exact(std::string(178, 'x') + end + "5");
    DumpText t("f.txt", exact);
    t.skip_dump_line();
    EXPECT_TRUE(t.read_dump_number(v));
    EXPECT_EQ(v, 5);
  }
  const platform::Bytes crs(std::string(100, 'x') + std::string(100, '\r') + std::string(78, 'y') +
                            "\n5");
  DumpText t("f.txt", crs);
  t.skip_dump_line();
  EXPECT_TRUE(t.read_dump_number(v));
  EXPECT_EQ(v, 5);
}

TEST(TextMode, CarriageReturnsDroppedAndByte26EndsTheText) {
  struct Case {
    std::string raw, text;
  } cases[] = {
      {"1\r\n2\r\n", "1\n2\n"},
      {"1\r2", "12"},
      {"12\x1a"
       "34",
       "12"},
      {"\x1a", ""},
      {"a\rb\x1a\rc", "ab"},
  };
  for (Case& c : cases) {
    std::string raw = c.raw;
    EXPECT_EQ(platform::to_text_mode(raw), c.text);
  }
}

TEST(TextMode, DumpReadingDropsCarriageReturnsInsideNumbers) {
  const platform::Bytes input(
      "1\r2 -\r3 \r\r\n45\r\x1a"
      "6 7");
  DumpText text("f.txt", input);
  int32_t v = 0;
  for (int32_t want : {12, -3, 45}) {
    EXPECT_TRUE(text.read_dump_number(v));
    EXPECT_EQ(v, want);
  }
  EXPECT_FALSE(text.read_dump_number(v));
  EXPECT_EQ(text.failure(), "f.txt:2: a number is due but the file ends.\n");
}

}  // namespace
