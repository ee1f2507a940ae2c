#include "encoder/dump_fields.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

namespace fields = encoder::fields;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The rule the fast readers must keep, byte by byte: ten digits, the first
// at most `first_max`, then a byte that is none, and a carriage return there
// only before a line feed.
bool plain_field(const char* p, int first_max, uint32_t& value) {
  for (int k = 0; k < 10; ++k) {
    if (!is_digit(p[k])) return false;
  }
  if (p[0] - '0' > first_max) return false;
  if (is_digit(p[10]) || (p[10] == '\r' && p[11] != '\n')) return false;
  value = 0;
  for (int k = 0; k < 10; ++k) value = value * 10u + static_cast<uint32_t>(p[k] - '0');
  return true;
}

#if defined(__SSE2__)
constexpr bool kVectorReader = true;
#else
constexpr bool kVectorReader = false;
#endif

// Each fast reader on 16 bytes, under both limits of the first digit:
// whether it took a field, and its value.
void expect_readers_agree(const std::string& window) {
  ASSERT_EQ(window.size(), 16u);
  for (int first_max : {fields::kFirstDigitMax, fields::kFirstDigitMaxAfterMinus}) {
    SCOPED_TRACE(first_max);
    uint32_t want = 0;
    const bool field = plain_field(window.data(), first_max, want);
    uint32_t by_words = 7;
    if constexpr (fields::kWordsAtOnce) {
      EXPECT_EQ(fields::ten_digit_field_by_words(window.data(), first_max, by_words), field);
      if (field) {
        EXPECT_EQ(by_words, want);
      }
    }
#if defined(__SSE2__)
    uint32_t by_vector = 7;
    EXPECT_EQ(fields::ten_digit_field_by_vector(window.data(), first_max, by_vector), field);
    if (field) {
      EXPECT_EQ(by_vector, want);
    }
#endif
  }
}

std::string window_of(std::string text) {
  text.resize(16, '\0');
  return text;
}

TEST(TenDigitField, TakesTheDecodersFieldsAndNothingElse) {
  if (!fields::kWordsAtOnce && !kVectorReader) GTEST_SKIP() << "no fast reader on this host";
  const char* const cases[] = {
      "0000000300 0000",
      "0123456789\r\n123",
      "9999999999 ",  // beyond 32 bits
      "4294967295\x1a",
      "4294967296\n",
      "3999999999 ",  // the first digit at its limits
      "1999999999\n",
      "2000000000 ",
      "0000000001\r5",  // CR joins more digits
      "0000000001\r\r\n",
      "00000000012 ",
      "000000001 2",  // eleven, nine digits
      "/000000000 ",
      "000000000: ",
      "00000\x01"
      "0000 ",
      "0000\xb0"
      "00000 ",
      "000000000\xb9 ",
      "-000000001 ",  // sign is not a digit
      " 0000000001",
      "",
      "0000000000",  // NUL after ten digits
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    expect_readers_agree(window_of(c));
  }
}

TEST(TenDigitField, RandomWindowsAgreeWithThePlainRule) {
  if (!fields::kWordsAtOnce && !kVectorReader) GTEST_SKIP() << "no fast reader on this host";
  // Mostly digits, so that fields are common, with the bytes next to the
  // digit range and those that carry or borrow in the word arithmetic.
  const std::string alphabet = std::string("0123456789012345678990") + "/: \r\n\t-\x1a" +
                               std::string("\x00\x7f\x80\xb0\xb9\xba\xcf\xff", 8);
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int n = 0; n < 200000; ++n) {
    std::string window(16, '0');
    window[0] = static_cast<char>('0' + n % 10);
    // Runs of digits with one or two other bytes somewhere.
    const int others = n % 3;
    for (int k = 0; k < others; ++k)
      window[static_cast<std::size_t>((n * 7 + k * 5) % 12)] = alphabet[pick(random)];
    window[10] = alphabet[pick(random)];
    window[11] = alphabet[pick(random)];
    if (n % 5 == 0) {
      for (char& c : window) c = alphabet[pick(random)];
    }
    expect_readers_agree(window);
    if (testing::Test::HasFailure()) return;
  }
}

TEST(ShortNumberLength, LabelsUpToSevenDigits) {
  const struct {
    const char* text;
    int length;
  } cases[] = {
      {"000 ", 3},   {"1\n", 1}, {"1234567 ", 7}, {"12345678 ", 0}, {"12\r\n", 0},
      {"12\x1a", 2}, {"x12", 0}, {"", 0},         {"-12 ", 0},      {"99:", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fields::short_number_length(window_of(c.text).data()),
              fields::kWordsAtOnce ? c.length : 0);
  }
}

}  // namespace
