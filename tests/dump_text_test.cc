#include "encoder/dump_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/text_mode.h"

namespace {

using encoder::DumpText;

TEST(ReadDumpNumber, SyntaxAndRange) {
  struct Case {
    std::string text;
    int32_t value;  // when `failure` is empty
    std::string failure;
  } cases[] = {
      {"0000000300", 300, ""},
      {"-0000000002", -2, ""},
      {" \t\n\v\f 5 ", 5, ""},
      {"2147483648", INT32_MIN, ""},
      {"4294967295", -1, ""},
      {"0000000000004294967295", -1, ""},
      {"-2147483648", INT32_MIN, ""},
      {"-00000000002147483648", INT32_MIN, ""},
      {"-1", -1, ""},
      {"4294967296", 0, "f.txt:1: 4294967296 does not fit in 32 bits.\n"},
      {"9999999999 ", 0, "f.txt:1: 9999999999 does not fit in 32 bits.\n"},
      {"-2147483649", 0, "f.txt:1: -2147483649 does not fit in 32 bits.\n"},
      {"-3000000000", 0, "f.txt:1: -3000000000 does not fit in 32 bits.\n"},
      {"\n123456789012345678901234", 0,
       "f.txt:2: 12345678901234567890... does not fit in 32 bits.\n"},
      {"+5", 0, "f.txt:1: a number is due but \"+5\" stands there.\n"},
      {"\n\n  abc def", 0, "f.txt:3: a number is due but \"abc\" stands there.\n"},
      {"- 5", 0, "f.txt:1: a number is due but \"-\" stands there.\n"},
      {"-x", 0, "f.txt:1: a number is due but \"-x\" stands there.\n"},
      {"\x80\x01z", 0, "f.txt:1: a number is due but \"\\x80\\x01z\" stands there.\n"},
      // A character beyond one byte, in UTF-8, is named by its code; bytes
      // that are no such character are shown as bytes.
      {"\xE2\x88\x92"
       "5",
       0, "f.txt:1: U+2212 is not a character the dumps can hold (the minus sign is -).\n"},
      {"\xC2\xA0"
       "5",
       0, "f.txt:1: U+00A0 is not a character the dumps can hold (type a plain space).\n"},
      {"\xF0\x9F\x98\x80", 0, "f.txt:1: U+1F600 is not a character the dumps can hold.\n"},
      {"\xE2\x88", 0, "f.txt:1: a number is due but \"\\xE2\\x88\" stands there.\n"},
      {"\xC0\x80", 0, "f.txt:1: a number is due but \"\\xC0\\x80\" stands there.\n"},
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
      EXPECT_EQ(platform::console_line(text.failure()), c.failure);
      EXPECT_EQ(holder, 77);
    }
  }
}

// Digits glued to other text are a mistyped number: the first digits read
// as a number, the rest does not, and the failure quotes the word whole.
TEST(ReadDumpNumber, MistypedNumberIsQuotedWhole) {
  for (const char* typed : {"12abc", "0x10", "2,819", "28.19", "1e5"}) {
    SCOPED_TRACE(typed);
    const platform::Bytes input(std::string("7 ") + typed);
    DumpText text("f.txt", input);
    int32_t v = 0;
    EXPECT_TRUE(text.read_dump_number(v));
    EXPECT_TRUE(text.read_dump_number(v));
    EXPECT_FALSE(text.read_dump_number(v));
    EXPECT_EQ(platform::console_line(text.failure()),
              "f.txt:1: a number is due but \"" + std::string(typed) + "\" stands there.\n");
  }
}

TEST(SkipDumpLine, TakesTheWholeLineHoweverLong) {
  // Line 2 holds a track name, which may be a long path.
  for (std::size_t length : {0u, 178u, 179u, 400u, 70000u}) {
    SCOPED_TRACE(length);
    const platform::Bytes lines("1\n" + std::string(length, 'x') + "\r\nthird\n7 oops");
    DumpText text("f.txt", lines);
    for (int k = 0; k < 3; ++k) text.skip_dump_line();
    int32_t v = 0;
    EXPECT_TRUE(text.read_dump_number(v));
    EXPECT_EQ(v, 7);
    EXPECT_FALSE(text.read_dump_number(v));
    EXPECT_EQ(platform::console_line(text.failure()),
              "f.txt:4: a number is due but \"oops\" stands there.\n");
  }
  // A skip at the end of the text stays there.
  const platform::Bytes last("no line end");
  DumpText text("f.txt", last);
  text.skip_dump_line();
  text.skip_dump_line();
  int32_t v = 0;
  EXPECT_FALSE(text.read_dump_number(v));
}

TEST(ReadDumpNumber, CarriageReturnsInsideNumbersAreDropped) {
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
  EXPECT_EQ(platform::console_line(text.failure()),
            "f.txt:2: a number is due but the file ends.\n");
}

// The dump reader as plainly as it can be written: on the text-mode text
// (carriage returns dropped, ended at byte 26), one character at a time.
class PlainReader {
 public:
  explicit PlainReader(std::string raw) : text_(std::move(raw)) { platform::to_text_mode(text_); }

  // The number in full.
  bool read(int64_t& full) {
    std::size_t at = pos_;
    while (at < text_.size() && is_white(text_[at])) ++at;
    pos_ = at;
    const bool negative = at < text_.size() && text_[at] == '-';
    if (negative) ++at;
    if (at == text_.size() || !platform::is_decimal_digit(text_[at])) return false;
    // Beyond -2147483648 to 4294967295 the number is refused.
    int64_t value = 0;
    while (at < text_.size() && platform::is_decimal_digit(text_[at])) {
      value = std::min<int64_t>(value * 10 + (text_[at++] - '0'), int64_t{1} << 40);
    }
    if (value > (negative ? 2147483648 : 4294967295)) return false;
    full = negative ? -value : value;
    pos_ = at;
    return true;
  }

  void skip_line() {
    while (pos_ < text_.size()) {
      if (text_[pos_++] == '\n') break;
    }
  }

  int line() const {
    return 1 + static_cast<int>(
                   std::count(text_.begin(), text_.begin() + static_cast<long>(pos_), '\n'));
  }

 private:
  static bool is_white(char c) { return c == ' ' || (c >= 9 && c <= 12); }

  std::string text_;
  std::size_t pos_ = 0;
};

// Texts in the decoder's layout and out of it: fields with and without a
// sign, labels, numbers of every length, carriage returns inside numbers and
// before line feeds, byte 26, stray characters and long lines; each read
// with a random mix of the reader's calls, and ended at every kind of place.
TEST(DumpText, ReadsEveryTextAsThePlainReaderDoes) {
  const std::string pieces[] = {
      "0000012345",
      "-0000000002",
      "9999999999",
      "4294967295",
      "3999999999",
      "-2147483649",
      "000",
      "1234567",
      "12345678",
      "7",
      "123456789012",
      "12\r34",
      "-\r5",
      " ",
      " ",
      "  ",
      "\r\n",
      " \r\n",
      "\n",
      "\t\v\f",
      "\r",
      "\r\r\n",
      "\x1a",
      "x",
      "-",
      "+1",
      std::string(190, 'w'),
      std::string(180, '\r'),
      std::string("\0", 1),
      "\xb9",
      "0000000001\r5",
  };
  std::mt19937 random(2026);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  for (int n = 0; n < 4000; ++n) {
    std::string raw;
    const int count = static_cast<int>(random() % 40);
    for (int k = 0; k < count; ++k) {
      // Mostly a field after one space, as the decoder writes them, with a
      // minus sign or without.
      if (random() % 3 == 0) {
        raw += pieces[piece(random)];
        continue;
      }
      raw += random() % 2 == 0 ? " " : " -";
      for (int d = 0; d < 10; ++d) raw += static_cast<char>('0' + random() % 10);
    }
    SCOPED_TRACE(testing::PrintToString(raw));
    const platform::Bytes input(raw);
    DumpText text("f.txt", input);
    PlainReader plain(raw);
    for (int call = 0; call < 60; ++call) {
      const int kind = static_cast<int>(random() % 8);
      if (kind == 0) {
        text.skip_dump_line();
        plain.skip_line();
        continue;
      }
      const std::size_t wanted = kind == 1 ? 1 + random() % 12 : 1;
      std::vector<int64_t> full(wanted);
      std::vector<int32_t> got(wanted, 77), want(wanted, 77);
      std::size_t read = 0;
      for (; read < wanted && plain.read(full[read]); ++read) {
        want[read] = static_cast<int32_t>(static_cast<uint32_t>(full[read]));
      }
      int64_t label = 77;
      const bool ok = kind == 2   ? text.read_label(label)
                      : kind == 1 ? text.read_dump_numbers(got.data(), wanted)
                                  : text.read_dump_number(got[0]);
      ASSERT_EQ(ok, read == wanted) << "call " << call;
      if (kind == 2 && ok) {
        ASSERT_EQ(label, full[0]) << "call " << call;
      } else if (kind != 2) {
        ASSERT_EQ(got, want) << "call " << call;
      }
      ASSERT_EQ(text.line(), plain.line()) << "call " << call;
      if (!ok) break;
    }
  }
}

}  // namespace
