// Checks that point out a mistake in an edited dump at the line where it was
// made. The dumps' layout is tolerant (the numbers of a row may be spread over
// lines in any way), so a number typed twice or deleted shifts every later
// value without a word; these checks turn that into warnings, and a number
// that would not reach the track into a failure. None of them changes what
// is read or written.
//
//   row labels      each row of headrdat.txt, sctndat.txt, elevdat.txt and
//                   grassdat.txt starts with its row's number; where they go
//                   off, the line whose numbers make no whole rows is named,
//                   and grass rows added or removed with --recompute are a
//                   note
//   skipped lines   the heading lines hold no number (but line 2's track
//                   name), or the run fails
//   leftovers       nothing follows what the header's counts call for
//                   (numbers there are failures, other text a warning)
//   end mark        no number follows a Ctrl-Z (failures)
//   track names     line 2 of every dump names the same track
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/report.h"
#include "base/text_mode.h"
#include "encoder/dump_text.h"

namespace encoder {

// Compares each row's label with the row's number: the first that differs
// is warned of at its line, the others are counted at the end of the file.
class RowLabels {
 public:
  // `width`: how many digits the decoder gives the labels of this file;
  // `per_row`: the values of a row. With `rows_in_order` (grassdat.txt with
  // --recompute, read to its end) whole rows added or removed are no
  // mistake: where the labels of whole rows go off, a note says so once.
  // `row_break`: what the decoder writes between a row's last digit and
  // the next label (track::row_break).
  RowLabels(DumpText& text, int width, int per_row, std::string_view row_break,
            bool rows_in_order = false);

  // Reads the label of the next row, rows counted from 0; false when no
  // label stands there.
  [[gnu::always_inline]] bool read() {
    const char* p = text_.position();
    if (joined_.at(p)) {  // the row break, the label, its space
      text_.skip_to(p + joined_.length);
      next_row();
      return true;
    }
    if (label_.length != 0) {  // labels read whole have no bytes to match
      while (detail::is_skipped(static_cast<unsigned char>(*p))) ++p;
      if (label_.at(p)) {  // the decoder's label, its space
        text_.skip_to(p + label_.length);
        next_row();
        return true;
      }
    }
    if (!read_other()) return false;
    next_row();
    return true;
  }
  // Once the file's last row is read.
  void finish();

 private:
  // Any other label, read in full: "5" for "005" is still the row's number.
  bool read_other();
  void differs(int64_t label);
  // The last line, from where the last look ended to the line of `at`, whose
  // numbers are not whole rows (a label and per_row values each), or
  // nullptr.
  const char* odd_line_before(const char* at);
  // The decoder's label of the next row: one more on its last digit, or a
  // carry once that digit is 9.
  void next_row() {
    ++row_;
    if (--until_carry_ > 0) {
      label_.bytes += label_.last_digit_one;
      joined_.bytes += joined_.last_digit_one;
    } else {
      carry();
    }
  }
  void carry();
  // The row break before the label, while the two fit in eight bytes; and
  // the steps of the last digit.
  void join();
  // joined_ of label_, where it matches at all.
  void rejoin() {
    if (joined_.mask != 0) joined_.bytes = label_.bytes << (8 * break_length_) | break_bytes_;
  }

  DumpText& text_;
  int row_ = 0;
  // Bytes to match where reading stands, as load8 gives them: those under
  // `mask` equal `bytes` (never, with no mask and bytes not 0), `length` of
  // them passed over once they do; and one on the last digit they hold.
  struct Pattern {
    uint64_t bytes = 1;
    uint64_t mask = 0;
    int length = 0;
    uint64_t last_digit_one = 0;
    bool at(const char* p) const { return (fields::load8(p) & mask) == bytes; }
  };
  // The decoder's label of row_ and the space after it, while the label has
  // fewer than eight digits; once it has more (or on a host without load8's
  // byte order) it never matches.
  Pattern label_;
  // The same after the row break, as it stands after a row's last value,
  // while the two fit in eight bytes.
  Pattern joined_;
  int until_carry_ = 1;  // rows until the label's last digit carries
  // The row break's bytes as load8 gives them, and their count.
  uint64_t break_bytes_ = 0;
  int break_length_ = 0;
  const int per_row_;
  const bool rows_in_order_;
  int64_t offset_ = 0;            // label - row of whole rows, once the note is given
  bool noted_ = false;            // the note on rows added or removed
  bool warned_ = false;           // the warning where the labels went off
  int more_ = 0;                  // labels that differ after the warning
  const char* looked_ = nullptr;  // where the last look for an odd line ended
};

// The first word of `line` that is a number, an optional minus sign and
// digits only, as the dump readers read one: a heading line's "1.0F" is
// none.
std::optional<std::string_view> first_number_word(std::string_view line);

// Skips the three heading lines of a dump; a number on one of them (but in
// line 2's track name) would be lost, and is the failure.
std::optional<platform::Diagnostic> skip_heading_lines(DumpText& text);

// Once a reader has read all that the header's counts call for: a number
// in what follows would be lost, and its line is the failure
// (`numbers_left`); other text is warned of at its line.
inline constexpr const char* kNumbersLeft =
    "the numbers from this line on are not read, since the header's counts call for no more; delete them, or raise the header word that counts these rows.";
std::optional<platform::Diagnostic> check_nothing_left(DumpText& text,
                                                       const char* numbers_left = kNumbersLeft);

// A byte 26 ends a dump's text, as DOS text mode reads it: numbers after it
// would be lost, and the failure names its line.
std::optional<platform::Diagnostic> check_end_mark(const DumpText& text);

// A dump whose lines end in CR alone (as old Macintosh editors save them)
// holds no line end at all: its numbers would stand on its first line, which
// is not read.
std::optional<platform::Diagnostic> check_line_ends(const DumpText& text);

// The track that line 2 of a dump names ("Data elevdat.txt for demo.trk.
// Release copy." names demo.trk), or nothing when line 2 has another form.
std::optional<std::string> named_track(std::string_view dump, std::string_view file_name);

// Compares the track each dump names with the first one named; warns once,
// at the first dump that names another.
class TrackNames {
 public:
  // The warning for this dump, if it is the first to differ.
  std::optional<platform::Diagnostic> check(std::string_view file_name, std::string_view dump);

 private:
  std::optional<std::string> first_file_;
  std::string first_track_;
  bool warned_ = false;
};

}  // namespace encoder
