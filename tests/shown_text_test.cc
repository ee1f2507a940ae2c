#include "base/shown_text.h"

#include <gtest/gtest.h>

#include "os/platform_io.h"

namespace {

// What reaches the console from a file or the command line: escapes, bells
// and C1 controls as '?', letters in UTF-8 or a single-byte code page kept.
TEST(ShownText, ControlCharactersStandAsQuestionMarks) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"demo.trk", "demo.trk"},
      {"\x1b]0;PWNED\a\x1b[2J", "?]0;PWNED??[2J"},
      {std::string("a\0b\tc\rd\ne\x1a\x7f", 11), "a?b?c?d?e??"},
      {"\x9b[2J \x85 \x80\x9f", "?[2J ? ??"},  // C1 outside UTF-8
      {"\xc2\x9b[2J \xc2\x85", "?[2J ?"},      // C1 written in UTF-8
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x81", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x81"},
      {"caf\xe9 \xa0\xff", "caf\xe9 \xa0\xff"},  // code page 1252 letters
      {"\xe2\x82", "\xe2?"},                     // a sequence cut short: a letter, then C1
      {"\xc3\x9b\xc2\xa0", "\xc3\x9b\xc2\xa0"},  // continuations in 128-159
  };
  for (const auto& c : cases) EXPECT_EQ(platform::shown(c.text), c.shown) << c.text;
}

TEST(ShownText, TheConsoleKeepsLineEndsAsTheSystemsLineEnd) {
  const std::string end = platform::kConsoleLineEnd;
  EXPECT_EQ(platform::console_bytes("Patch done.\n\x1b[2J\r\n"),
            "Patch done." + end + "?[2J?" + end);
}

}  // namespace
