#include "patcher/patch_block.h"

#include <optional>

#include "base/dos_names.h"
#include "base/formatted.h"
#include "base/shown_text.h"
#include "base/text_mode.h"
#include "base/words.h"

namespace patcher {
namespace {

using platform::is_decimal_digit;
using platform::is_text_space;
using platform::same_ignoring_case;

class HeaderText {
 public:
  explicit HeaderText(std::string_view text) : text_(text) {}

  void skip_space() {
    while (pos_ < text_.size() && is_text_space(text_[pos_])) ++pos_;
  }

  bool name(std::string& out) {
    skip_space();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !is_text_space(text_[pos_]) && text_[pos_] != '\0') ++pos_;
    out.assign(text_.substr(start, pos_ - start));
    if (out.empty()) return false;
    if (pos_ < text_.size()) ++pos_;  // the character that ends the name
    return true;
  }

  enum class Number { read, missing, too_large };

  Number number(int32_t& out) {
    skip_space();
    const bool negative = pos_ < text_.size() && text_[pos_] == '-';
    if (negative) ++pos_;
    if (pos_ >= text_.size() || !is_decimal_digit(text_[pos_])) return Number::missing;
    unsigned long long magnitude = 0;
    for (; pos_ < text_.size() && is_decimal_digit(text_[pos_]); ++pos_) {
      platform::add_digit(magnitude, text_[pos_]);
    }
    if (!platform::fits_in_32_bits(magnitude, negative)) return Number::too_large;
    const auto value = static_cast<uint32_t>(magnitude);
    out = static_cast<int32_t>(negative ? 0u - value : value);
    return Number::read;
  }

  // Where the name or a number was due but not read: a NUL byte there is
  // the mark of UTF-16 text.
  bool at_nul() const { return pos_ < text_.size() && text_[pos_] == '\0'; }

  // Up to and including the next line feed, at most 79 characters; the
  // text skipped on the line, its line end and white space around dropped.
  std::string_view skip_line() {
    const std::size_t from = pos_;
    for (int k = 0; k < 79 && pos_ < text_.size();) {
      ++k;
      if (text_[pos_++] == '\n') break;
    }
    std::size_t start = from;
    std::size_t end = pos_;
    while (start < end && is_text_space(text_[start])) ++start;
    while (end > start && is_text_space(text_[end - 1])) --end;
    return text_.substr(start, end - start);
  }

  // What follows a number on its line before white space, or nothing.
  std::string_view glued() const {
    std::size_t end = pos_;
    while (end < text_.size() && !is_text_space(text_[end])) ++end;
    return text_.substr(pos_, end - pos_);
  }

  bool at_end() const { return pos_ >= text_.size(); }

  unsigned char tail_byte() {
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : 0xFF;
  }

  int line() const { return platform::line_number_at(text_, pos_); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

constexpr const char* kHeaderTxt = "header.txt";

// A failure at `line` of header.txt, shown as "header.txt:LINE: TEXT".
platform::Diagnostic failure_at(int line, std::string text) {
  return {platform::Severity::failure, kHeaderTxt, line, std::move(text)};
}

// WHAT as the failure at the line where reading stands.
HeaderReading problem(const HeaderText& in, const std::string& what, bool utf16) {
  HeaderReading r;
  r.report.fail(failure_at(in.line(), what + (utf16 ? platform::kUtf16Advice : "") + "."));
  return r;
}

// The packed file lies beside tavmerk, as PFLAVOR.EXE leaves it: a path, a
// drive, a device or one of tavmerk's own inputs would be written where it
// does not belong.
std::optional<platform::Diagnostic> refuse_target(const std::string& name, int line) {
  const std::string shown = platform::shown(name);
  const char* refusal = nullptr;
  if (shown != name) {
    // No file this tool should patch has an escape or a bell in its name.
    refusal = "%s holds control characters; put the packed file's name there.";
  } else if (name.find_first_of("/\\:") != std::string::npos || name == "." || name == ".." ||
             platform::is_dos_device(name)) {
    refusal = "%s is not a file name in this folder.";
  } else {
    // Windows drops the dots that end a name: there HEADER.TXT. is HEADER.TXT.
    const std::string_view bare = std::string_view(name).substr(0, name.find_last_not_of('.') + 1);
    if (same_ignoring_case(bare, "PFLAVOR.EXE") || same_ignoring_case(bare, "HEADER.TXT")) {
      refusal = "%s is one of tavmerk's own inputs.";
    }
  }
  if (refusal == nullptr) return std::nullopt;
  return failure_at(line, platform::formatted(refusal, shown.c_str()));
}

}  // namespace

std::string PatchBlock::bytes() const {
  std::string out;
  for (int32_t n : number) platform::append_word(out, n);
  out.append(reinterpret_cast<const char*>(tail.data()), tail.size());
  return out;
}

HeaderReading read_header_text(std::string_view text) {
  const bool utf16 = platform::starts_as_utf16(text);
  if (text.starts_with(platform::kUtf8Mark)) text.remove_prefix(platform::kUtf8Mark.size());
  HeaderText in(text);
  HeaderReading r;
  PatchBlock& block = r.block;
  in.skip_space();
  const int name_line = in.line();
  if (!in.name(block.target)) return problem(in, "the file name is missing", utf16 || in.at_nul());
  if (auto refused = refuse_target(block.target, name_line)) {
    r.report.fail(std::move(*refused));
    return r;
  }
  for (int k = 0; k < 5; ++k) {
    switch (in.number(block.number[static_cast<std::size_t>(k)])) {
      case HeaderText::Number::read:
        break;
      case HeaderText::Number::missing:
        return problem(in, platform::formatted("number %d is missing", k + 1),
                       utf16 || in.at_nul());
      case HeaderText::Number::too_large:
        return problem(in, platform::formatted("number %d does not fit in 32 bits", k + 1), utf16);
    }
    const int line = in.line();
    if (k < 3) {
      // Numbers 1 to 3 are read with "%ld\n": text glued to one would be
      // taken for the next number. A NUL there is UTF-16's mark, which the
      // next number's failure names.
      const std::string_view glued = in.glued();
      if (!glued.empty() && glued.front() != '\0') {
        return problem(in,
                       platform::formatted("number %d is followed by \"%s\"; write the number "
                                           "alone on its line",
                                           k + 1, platform::shown(std::string(glued)).c_str()),
                       false);
      }
      in.skip_space();
    }
    if (k >= 2) {  // after numbers 3, 4 and 5
      const std::string_view rest = in.skip_line();
      if (k >= 3 && !rest.empty()) {
        r.report.warn({platform::Severity::warning, kHeaderTxt, line,
                       platform::formatted("the text after number %d on this line, \"%s\", is "
                                           "not read.",
                                           k + 1, platform::shown(std::string(rest)).c_str())});
      }
    }
  }
  const int tail_line = in.line();
  int missing = 0;
  for (unsigned char& b : block.tail) {
    missing += in.at_end() ? 1 : 0;
    b = in.tail_byte();
  }
  if (missing > 0) {
    r.report.warn(
        {platform::Severity::warning, kHeaderTxt, tail_line,
         platform::formatted(missing == 1 ? "header.txt ends before the 8 bytes after number 5 "
                                            "are complete: the last %d was patched as FF."
                                          : "header.txt ends before the 8 bytes after number 5 "
                                            "are complete: the last %d were patched as FF.",
                             missing)});
  }
  return r;
}

}  // namespace patcher
