#include "encoder/edit_checks.h"

#include <climits>

#include "base/dos_names.h"
#include "base/formatted.h"
#include "base/text_mode.h"
#include "track/dump_kinds.h"

namespace encoder {
namespace {

bool is_space(char c) {
  return detail::is_skipped(static_cast<unsigned char>(c));
}

// An optional minus sign and one or more digits, nothing else.
bool is_number_word(const char* word, const char* end) {
  if (word != end && *word == '-') ++word;
  if (word == end) return false;
  for (; word != end; ++word) {
    if (!platform::is_decimal_digit(*word)) return false;
  }
  return true;
}

// Where the line that holds `p` ends: after its line feed, or at `end`.
const char* line_end(const char* p, const char* end) {
  const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
  return lf != nullptr ? static_cast<const char*>(lf) + 1 : end;
}

// The words in [from, to) that are numbers.
std::size_t count_number_words(const char* from, const char* to) {
  std::size_t n = 0;
  for (const char* p = from; p < to;) {
    while (p < to && is_space(*p)) ++p;
    const char* word = p;
    while (p < to && !is_space(*p)) ++p;
    // `word` equals `p` when white space runs up to `to`, so trailing blanks count for nothing.
    if (word != p && is_number_word(word, p)) ++n;
  }
  return n;
}

// The first word in [from, to) that holds a digit, or nullptr: in what
// follows the numbers read, a mistyped number ("0x10", "2,819") too.
const char* first_word_with_digit(const char* from, const char* to) {
  for (const char* p = from; p < to;) {
    while (p < to && is_space(*p)) ++p;
    const char* word = p;
    bool digit = false;
    for (; p < to && !is_space(*p); ++p) digit = digit || platform::is_decimal_digit(*p);
    if (digit) return word;
  }
  return nullptr;
}

// Where line 2 ("Data elevdat.txt for demo.trk. Release copy.") names the
// track, in `line_2` with its carriage returns dropped as text mode drops
// them; nothing when line 2 has another form.
struct NameSpan {
  std::string line;  // line 2, carriage returns dropped
  std::size_t start = 0;
  std::size_t length = 0;
};
std::optional<NameSpan> track_name_span(std::string_view line_2, std::string_view file_name) {
  NameSpan span{std::string(line_2)};
  std::erase(span.line, '\r');
  if (!span.line.empty() && span.line.back() == '\n') span.line.pop_back();
  const std::string before = track::kDataLineStart + std::string(file_name) + track::kDataLineFor;
  // The last occurrence is taken, so a track name that itself contains this text is kept whole.
  const std::size_t after = span.line.rfind(track::kDataLineEnd);
  // An ending found inside the opening words would make the length below wrap around, so `after`
  // must not lie before the name's start. A line shorter than `before` fails the comparison, as
  // substr() stops at its end.
  if (after == std::string::npos || after < before.size() ||
      !platform::same_ignoring_case(std::string_view(span.line).substr(0, before.size()), before)) {
    return std::nullopt;
  }
  span.start = before.size();
  span.length = after - before.size();
  return span;
}

// Line 2 with its track name left out (a space in its place), for the check
// of numbers: "monza 1990 v2.trk" is no mistake.
std::string line_without_track_name(std::string_view line_2, std::string_view file_name) {
  std::optional<NameSpan> span = track_name_span(line_2, file_name);
  if (!span) return std::string(line_2);
  // Built anew rather than replaced in place, which MinGW's g++ 12 takes for
  // an overlapping copy (-Wrestrict).
  const std::string_view line = span->line;
  // The space keeps what stands before and after the name from running together into a new word.
  return std::string(line.substr(0, span->start)) + " " +
         std::string(line.substr(span->start + span->length));
}

}  // namespace

// The word found is a view into `line`, so it is valid as long as the caller's text is.
std::optional<std::string_view> first_number_word(std::string_view line) {
  const char* p = line.data();
  const char* end = p + line.size();
  while (p < end) {
    while (p < end && is_space(*p)) ++p;
    const char* word = p;
    while (p < end && !is_space(*p)) ++p;
    if (word != p && is_number_word(word, p)) {
      return std::string_view(word, static_cast<std::size_t>(p - word));
    }
  }
  return std::nullopt;
}

RowLabels::RowLabels(DumpText& text, int width, int per_row, std::string_view row_break,
                     bool rows_in_order)
    : text_(text), per_row_(per_row), rows_in_order_(rows_in_order) {
  if (!fields::kWordsAtOnce || width >= 8) return;  // such labels are read as numbers
  // The label expected first, as eight text bytes held in one integer with the first character
  // lowest: for width 3, "000" and a space, with a mask over those four bytes. The space is part
  // of the match, so a longer label such as "0001" does not pass for "000".
  label_.length = width;
  label_.bytes = uint64_t{' '} << (8 * width);
  for (int k = 0; k < width; ++k) label_.bytes |= uint64_t{'0'} << (8 * k);
  // At width 7 the label and its space fill all 64 bits, and a shift by 64 would be undefined.
  label_.mask = width == 7 ? ~uint64_t{0} : (uint64_t{1} << (8 * (width + 1))) - 1;
  if (row_break.size() < 8) {
    break_length_ = static_cast<int>(row_break.size());
    for (int k = 0; k < break_length_; ++k) {
      break_bytes_ |= uint64_t{static_cast<unsigned char>(row_break[static_cast<std::size_t>(k)])}
                      << (8 * k);
    }
  }
  join();
}

// Derives the joined pattern, a row break followed by the label, from label_. It has to run again
// whenever the label's length changes, since the joined pattern may then no longer fit: a break of
// 3 bytes leaves room for 4 digits and the space.
void RowLabels::join() {
  joined_.length = break_length_ + label_.length;
  const bool fits = label_.length > 0 && break_length_ > 0 && joined_.length + 1 <= 8;
  const int shift = 8 * break_length_;
  // A label too long to join never matches: no bytes are masked, and the
  // bytes to match are not 0.
  joined_.mask = fits ? label_.mask << shift | ((uint64_t{1} << shift) - 1) : 0;
  joined_.bytes = 1;
  rejoin();
  if (label_.length == 0) {  // labels read as numbers: no digit to step
    label_.last_digit_one = joined_.last_digit_one = 0;
    until_carry_ = INT_MAX;
    return;
  }
  const int last = 8 * (label_.length - 1);
  // Adding this steps the label's last digit in place, "0012" to "0013", without formatting the
  // number again.
  label_.last_digit_one = uint64_t{1} << last;
  joined_.last_digit_one = fits ? label_.last_digit_one << shift : 0;
  // The steps until the last digit is 0 again: 10 from '0', 1 from '9'.
  until_carry_ = '9' + 1 - static_cast<int>(label_.bytes >> last & 0xFF);
}

// Reads a label as a number and compares it with row_. A label that differs still returns true,
// since it only leads to a warning; false means that no label could be read, and text_ then holds
// the reason.
bool RowLabels::read_other() {
  const char* p = text_.position();
  if (p[0] == ' ' && p[1] == '\r' && p[2] == '\n') p += 3;  // a row's end as the decoder writes it
  while (is_space(*p)) ++p;
  uint32_t field;
  // The decoder's labels in elevdat.txt are ten-digit fields.
  if (fields::ten_digit_field(p, fields::kFirstDigitMax, field)) {
    // The position moves before differs() is called, because differs() takes the line to report
    // from it.
    text_.skip_to(p + 10);
    if (int64_t{field} != row_) differs(field);
    return true;
  }
  int64_t label;
  if (!text_.read_label(label)) return false;
  if (label != row_) differs(label);
  return true;
}

// Steps the label when its last digit is 9: trailing nines turn to 0 and the digit before them
// goes up by one, so "0199" becomes "0200".
void RowLabels::carry() {
  if (label_.length == 0) {
    until_carry_ = INT_MAX;
    return;
  }
  for (int k = label_.length - 1; k >= 0; --k) {
    const int shift = 8 * k;
    if ((label_.bytes >> shift & 0xFF) != '9') {
      label_.bytes += uint64_t{1} << shift;
      until_carry_ = 10;  // the last digit is 0 again
      rejoin();
      return;
    }
    label_.bytes -= uint64_t{'9' - '0'} << shift;
  }
  // 999 to 1000: one digit more, while the label and its space fit in eight
  // bytes.
  if (++label_.length == 8) {
    // Eight digits and a space no longer fit in eight bytes. With no bits masked and bytes of 1
    // the pattern cannot match, so from row 10000000 on labels are read as numbers.
    label_.length = 0;
    label_.bytes = 1;
    label_.mask = 0;
  } else {
    // The loop has left only zeros, so putting '1' in the lowest byte, ahead of them in the text,
    // turns "000" into "1000".
    label_.bytes = label_.bytes << 8 | '1';
    label_.mask = label_.mask << 8 | 0xFF;
  }
  join();
}

// Decides what a differing label is worth saying. After the first warning further ones are only
// counted, for finish() to report, as one missing number can put every later label out.
void RowLabels::differs(int64_t label) {
  if (warned_) {
    ++more_;
    return;
  }
  // With a row deleted, row 5 is labelled 6 and row 6 is labelled 7: the difference stays 1 and
  // needs no second look. A new difference is checked again for an odd line.
  if (rows_in_order_ && noted_ && label - row_ == offset_) return;
  const char* at = text_.position();
  // A line with a wrong count of numbers explains the mismatch better than the label does, so it
  // is looked for first and named instead.
  if (const char* odd = odd_line_before(at)) {
    warned_ = true;
    const int numbers = static_cast<int>(count_number_words(odd, line_end(odd, text_.end())));
    text_.warn(text_.warning_at(
        odd,
        platform::formatted(
            per_row_ == 1
                ? "the numbers on this line (%d) do not make whole rows of a label and %d value: a number may be missing or extra on it."
                : "the numbers on this line (%d) do not make whole rows of a label and %d values: a number may be missing or extra on it.",
            numbers, per_row_)));
    return;
  }
  if (rows_in_order_) {
    offset_ = label - row_;
    if (!noted_) {
      noted_ = true;
      text_.warn(text_.note_at(
          at,
          "rows were added or removed above this line; rows are read in order and their labels are not read."));
    }
    return;
  }
  warned_ = true;
  text_.warn(text_.warning_at(
      at,
      platform::formatted("row %d is labelled %lld: a number may be missing or extra before it.",
                          row_, static_cast<long long>(label))));
}

// Gives the last line, up to and including the one that holds `at`, whose numbers do not make
// whole rows, or nullptr. Lines looked at by an earlier call are not looked at again.
const char* RowLabels::odd_line_before(const char* at) {
  const char* line = looked_;
  if (line == nullptr) {  // the first line after the headings
    line = text_.begin();
    for (int k = 0; k < track::kDumpHeadingLines && line != text_.end(); ++k) {
      line = line_end(line, text_.end());
    }
  }
  const char* until = line_end(at, text_.end());
  const char* odd = nullptr;
  for (; line < until; line = line_end(line, text_.end())) {
    const std::size_t numbers = count_number_words(line, line_end(line, text_.end()));
    // With 3 values a row, a line of 4 or 8 numbers is whole and one of 7 is odd. A line without
    // numbers gives 0 and passes.
    if (numbers % static_cast<std::size_t>(per_row_ + 1) != 0) odd = line;
  }
  looked_ = until;
  return odd;
}

// Belongs after the last row, when the count of differing labels is complete.
void RowLabels::finish() {
  if (more_ > 0) {
    text_.warn(text_.file_warning(platform::formatted(
        more_ == 1 ? "%d more row label differs." : "%d more row labels differ.", more_)));
  }
}

std::optional<platform::Diagnostic> check_nothing_left(DumpText& text, const char* numbers_left) {
  const char* left = text.position();
  while (left != text.end() && is_space(*left)) ++left;
  if (left == text.end()) return std::nullopt;
  // Any word with a digit counts here, not just a well-formed number, so a mistyped value such as
  // "0x10" fails too. Text without digits gives a warning and the dump is accepted.
  if (const char* digit = first_word_with_digit(left, text.end())) {
    return text.failure_at(digit, numbers_left);
  }
  text.warn(text.warning_at(
      left, "the text from this line on is not read; the header's counts need no more."));
  return std::nullopt;
}

std::optional<platform::Diagnostic> skip_heading_lines(DumpText& text) {
  for (int line = 1; line <= track::kDumpHeadingLines; ++line) {
    const char* from = text.position();
    text.skip_dump_line();
    std::string_view checked(from, static_cast<std::size_t>(text.position() - from));
    // Declared outside the `if` because `checked`, and later `number`, point into it until the
    // message is made.
    std::string shown;  // line 2 without its track name
    if (line == 2) {
      // Line 2 names the dump alone, whatever folder it is read from.
      const std::string_view dump = platform::last_component(text.file_name());
      shown = line_without_track_name(checked, dump);
      checked = shown;
    }
    if (const std::optional<std::string_view> number = first_number_word(checked)) {
      return text.failure_at(
          from,
          platform::formatted(
              "the first %d lines are skipped, so the number %.*s on this line would not be read; delete it, or move it into its row below line %d.",
              track::kDumpHeadingLines, static_cast<int>(number->size()), number->data(),
              track::kDumpHeadingLines));
    }
  }
  return std::nullopt;
}

// Text without a digit after the mark is let through, since no number is lost with it.
std::optional<platform::Diagnostic> check_end_mark(const DumpText& text) {
  const std::string_view after = text.after_end();
  if (after.empty() ||
      first_word_with_digit(after.data(), after.data() + after.size()) == nullptr) {
    return std::nullopt;
  }
  return text.failure_at(
      text.end(),
      "a Ctrl-Z (byte 26) ends the text here, as DOS text mode reads it, but numbers follow it that would not be read; delete the Ctrl-Z.");
}

std::optional<platform::Diagnostic> check_line_ends(const DumpText& text) {
  const std::string_view whole(text.begin(), static_cast<std::size_t>(text.end() - text.begin()));
  // One line feed anywhere is enough to pass, and so is a text without carriage returns, such as a
  // single line.
  if (whole.find('\n') != std::string_view::npos || whole.find('\r') == std::string_view::npos) {
    return std::nullopt;
  }
  return platform::Diagnostic{
      platform::Severity::failure, std::string(text.file_name()), 0,
      "its lines end in a carriage return alone (CR), which is no line end here, so the whole file reads as its first line; save it with CR LF or LF line ends."};
}

std::optional<std::string> named_track(std::string_view dump, std::string_view file_name) {
  const std::size_t line_1_end = dump.find('\n');
  if (line_1_end == std::string_view::npos) return std::nullopt;
  dump = dump.substr(0, dump.find('\n', line_1_end + 1));
  // A byte 26 this early ends the text within its headings, so what follows it names nothing.
  if (dump.find(platform::kEndOfText) != std::string_view::npos) return std::nullopt;
  const std::optional<NameSpan> span = track_name_span(dump.substr(line_1_end + 1), file_name);
  if (!span) return std::nullopt;
  return span->line.substr(span->start, span->length);
}

// The first dump that names a track sets the one the others are held against; dumps that name none
// are passed over. One warning is given at most, however many dumps differ.
std::optional<platform::Diagnostic> TrackNames::check(std::string_view file_name,
                                                      std::string_view dump) {
  if (warned_) return std::nullopt;
  const std::optional<std::string> track = named_track(dump, file_name);
  if (!track) return std::nullopt;
  if (!first_file_) {
    first_file_ = std::string(file_name);
    first_track_ = *track;
    return std::nullopt;
  }
  if (platform::same_ignoring_case(*track, first_track_)) return std::nullopt;
  warned_ = true;
  // Copied because "%s" needs a terminated string, which a view does not promise.
  const std::string name(file_name);
  return platform::Diagnostic{
      platform::Severity::warning,
      {},
      0,
      platform::formatted("the text files come from different tracks: %s for %s, %s for %s.",
                          first_file_->c_str(), first_track_.c_str(), name.c_str(),
                          track->c_str())};
}

}  // namespace encoder
