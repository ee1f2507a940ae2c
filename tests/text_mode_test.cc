/*
 * Checks that to_text_mode removes carriage returns even where no newline follows, and cuts the
 * text at the first byte 26.
 */
#include "base/text_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextMode, CarriageReturnsDroppedAndByte26EndsTheText) {
  // The literal with byte 26 before 34 is split in two because a hex escape would take in the
  // digits.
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

}  // namespace
