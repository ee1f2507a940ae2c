// Reading a text dump: three heading lines are skipped, then it goes by
// numbers, not by lines, so the numbers of a row may be spread over lines in
// any way. Only the line skips move by lines, each to the end of its line
// however long (a track name in line 2 may be a long path).
//
// The text is read in text mode without a copy: it ends at the first byte
// 26, and a carriage return is passed over wherever it stands, even between
// the digits of a number, as if it had been dropped.
//
// A number that is due but not there, or one below -2147483648 or above
// 4294967295, ends the run with the file, the line and what stands there,
// so that a damaged dump never becomes a track. The warnings of the edit
// checks (edit_checks.h) are gathered here, in the order they are met.
//
// Speed: a dump holds tens of thousands of numbers, nearly all of them the
// decoder's own ten-digit fields after one space, with a minus sign or
// without. The inline paths here take those (dump_fields.h); everything else
// goes to the general reader in dump_text.cc, which reads any spelling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/report.h"
#include "encoder/dump_fields.h"

namespace encoder {

class DumpText {
 public:
  // `file` must outlive the reader; its read-ahead lets the fast paths load
  // whole words near the end.
  DumpText(std::string_view file_name, const platform::Bytes& file);

  // Discards characters up to and including the next line feed.
  void skip_dump_line();
  // Goes on reading from `p`, which must lie after the reading position and
  // no further than the end of the text.
  void skip_to(const char* p) { p_ = p; }

  // Reads "-"? digits after white space into `holder`: -2147483648 to
  // 4294967295, those from 2147483648 on as the word with their bits. False
  // when no number stands there, or one beyond those; reading then stays
  // where it failed.
  bool read_dump_number(int32_t& holder) { return read_dump_numbers(&holder, 1); }

  // The same for `n` numbers in a row into out[0..n-1]; false at the first
  // that is not there, the numbers before it stored.
  bool read_dump_numbers(int32_t* out, std::size_t n) { return read_counted(out, n) == n; }

  // The same, giving how many numbers were read and stored.
  std::size_t read_counted(int32_t* out, std::size_t n);

  // read_dump_number by the general reader alone, past every fast path: what
  // those must agree with, number, position and failure alike.
  bool read_dump_number_generally(int32_t& holder) {
    return read_any_number<int32_t, false>(holder);
  }

  // The same for a row label, read in full: its value never goes into the
  // track, only into the check that it is its row's number.
  bool read_label(int64_t& label);

  // True when nothing but white space is left; otherwise reading then stands
  // at the text that follows.
  bool at_end();

  // Why the last read failed: file, line and what stands there.
  platform::Diagnostic failure() const;

  // WHAT as the failure at the line where reading stands, telling a file
  // saved as UTF-16 for what it is; the console shows "FILE:LINE: WHAT.".
  platform::Diagnostic error(std::string_view what) const;

  // A failure about the line where `at` stands ("FILE:LINE: " comes from
  // its rendering).
  platform::Diagnostic failure_at(const char* at, std::string text) const {
    return {platform::Severity::failure, std::string(name_), line_at(at), std::move(text)};
  }

  // The line (from 1) where reading stands.
  int line() const { return line_at(p_); }
  // The line of `at`, counted on from the last position asked for, so that
  // asking for positions in order counts each line end once.
  int line_on(const char* at) {
    if (at < counted_) {
      counted_ = begin_;
      counted_line_ = 1;
    }
    counted_line_ += line_ends(counted_, at);
    counted_ = at;
    return counted_line_;
  }
  std::string_view file_name() const { return name_; }

  // Where reading stands, and where the text begins and ends.
  const char* position() const { return p_; }
  const char* begin() const { return begin_; }
  const char* end() const { return end_; }
  // What stands in the file after the byte 26 that ends the text, if any.
  std::string_view after_end() const {
    return end_ == file_end_
               ? std::string_view()
               : std::string_view(end_ + 1, static_cast<std::size_t>(file_end_ - end_ - 1));
  }

  // A warning about the line where `at` stands, and one about the whole
  // file.
  platform::Diagnostic warning_at(const char* at, std::string text) const {
    return {platform::Severity::warning, std::string(name_), line_at(at), std::move(text)};
  }
  platform::Diagnostic note_at(const char* at, std::string text) const {
    return {platform::Severity::note, std::string(name_), line_at(at), std::move(text)};
  }
  platform::Diagnostic file_warning(std::string text) const {
    return {platform::Severity::warning, std::string(name_), 0, std::move(text)};
  }

  // Warnings met while reading, in the order met.
  void warn(platform::Diagnostic warning) { warnings_.push_back(std::move(warning)); }
  const std::vector<platform::Diagnostic>& warnings() const { return warnings_; }

 private:
  static int line_ends(const char* from, const char* to);
  static const char* decoder_field(const char* p, int32_t& word);
  static const char* field_after_line_end(const char* p, int32_t& word);
  // Into a word (int32_t), or in full (int64_t); a word tries the fast
  // path first when kFast.
  template <typename Number, bool kFast = true>
  bool read_any_number(Number& out);
  std::string word_there(bool mark_cut) const;
  int line_at(const char* at) const;

  std::string_view name_;
  const char* p_;
  const char* begin_;
  const char* end_;  // the byte here is never a digit, white space, CR or "-"
  const char* file_end_;
  bool utf16_;              // the file starts with a UTF-16 byte order mark
  bool too_large_ = false;  // the last read failed on a number beyond 32 bits
  const char* counted_;     // line_on's last position, on line counted_line_
  int counted_line_ = 1;
  std::vector<platform::Diagnostic> warnings_;
};

namespace detail {

// Space, tab, line feed, vertical tab, form feed, and the carriage return
// that text mode drops.
inline bool is_skipped(unsigned char c) {
  return (c >= 9 && c <= 13) || c == ' ';
}

// The word that a number's digits give, after a minus sign or not, once
// the number is known to lie from -2147483648 to 4294967295: its low 32
// bits. Every number read becomes a word here.
inline int32_t word_of(bool negative, uint64_t magnitude) {
  const auto low = static_cast<uint32_t>(magnitude);
  return static_cast<int32_t>(negative ? 0u - low : low);
}

}  // namespace detail

// The line feeds in [from, to). Rows are short and lines end rarely: a row
// or two, as between the rows noted one by one, is looked at 16 bytes at a
// time (the text's read-ahead covers the last load); memchr passes over a
// longer span faster than a loop over each byte.
inline int DumpText::line_ends(const char* from, const char* to) {
  int ends = 0;
#if defined(__SSE2__)
  if (to - from <= 32) {
    const __m128i lf = _mm_set1_epi8('\n');
    for (const char* p = from; p < to; p += 16) {
      auto bits = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf)));
      if (to - p < 16) bits &= (1u << (to - p)) - 1;
      for (; bits != 0; bits &= bits - 1) ++ends;
    }
    return ends;
  }
#endif
  for (const char* p = from;;) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(to - p));
    if (lf == nullptr) break;
    ++ends;
    p = static_cast<const char*>(lf) + 1;
  }
  return ends;
}

// One space, then the decoder's field, with a minus sign or without: the
// dumps' usual cases. The sign is a branch: taking it as an offset instead
// ran slower on tracks of positive values and gained only where the signs
// follow no pattern. Where the field ends, or null.
[[gnu::always_inline]] inline const char* DumpText::decoder_field(const char* p, int32_t& word) {
  const char* field = p + (*p == ' ');
  uint32_t magnitude;
  if (*field != '-') {
    if (fields::ten_digit_field(field, fields::kFirstDigitMax, magnitude)) {
      word = detail::word_of(false, magnitude);
      return field + 10;
    }
  } else if (fields::ten_digit_field(field + 1, fields::kFirstDigitMaxAfterMinus, magnitude)) {
    word = detail::word_of(true, magnitude);
    return field + 11;
  }
  return nullptr;
}

// The first field of a line: the decoder's line end after the last one (a
// space, CR LF), then the field. Where it ends, or null.
[[gnu::noinline]] inline const char* DumpText::field_after_line_end(const char* p, int32_t& word) {
  p += *p == ' ';
  if (p[0] != '\r' || p[1] != '\n') return nullptr;
  return decoder_field(p + 2, word);
}

[[gnu::always_inline]] inline std::size_t DumpText::read_counted(int32_t* out, std::size_t n) {
  const char* p = p_;
  for (std::size_t k = 0; k < n; ++k) {
    const char* end = decoder_field(p, out[k]);
    if (end == nullptr) end = field_after_line_end(p, out[k]);
    if (end == nullptr) {
      p_ = p;
      if (!read_any_number(out[k])) return k;
      end = p_;
    }
    p = end;
  }
  p_ = p;
  return n;
}

inline bool DumpText::read_label(int64_t& label) {
  const char* p = p_;
  while (detail::is_skipped(static_cast<unsigned char>(*p))) ++p;
  if (const int digits = fields::short_number_length(p)) {  // the decoder's short labels
    label = fields::parse_short_number(p, digits);
    p_ = p + digits;
    return true;
  }
  p_ = p;
  return read_any_number(label);
}

}  // namespace encoder
