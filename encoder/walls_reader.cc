// wallsdat.txt, Wallsubset by Wallsubset: each one found by its
// Wallsubset# line, its 13 words and its records by its record count read
// as numbers however they are spread over lines, and what follows checked
// before the next Wallsubset# line. Lines without numbers between
// Wallsubsets count for nothing, so an empty line added or deleted is no
// mistake; a Wallsubset whose values do not match its count stops the run
// naming it. The decoder's own layout reads exactly as it always has.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/formatted.h"
#include "encoder/dump_readers.h"
#include "encoder/edit_checks.h"
#include "track/dump_kinds.h"
#include "track/dump_lines.h"
#include "track/walls.h"

namespace encoder {
namespace {

using platform::Report;

bool is_space(char c) {
  return detail::is_skipped(static_cast<unsigned char>(c));
}

// The bytes of `s` (its NUL aside) as a word loaded from memory holds them.
template <std::size_t N>
constexpr uint64_t in_memory_order(const char (&s)[N]) {
  uint64_t v = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const uint64_t byte = static_cast<unsigned char>(s[i]);
    v |= byte << (8 * (std::endian::native == std::endian::little ? i : N - 2 - i));
  }
  return v;
}

template <typename Word>
Word bytes_of(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// What stands next in wallsdat.txt.
enum class Next { end, heading, number, text };

class WallsReader {
 public:
  WallsReader(DumpText& text, int sections, std::size_t room, std::optional<int32_t> header_word_6,
              std::vector<int32_t>& walls, DumpLines* lines, std::span<const int32_t> table)
      : text_(text),
        sections_(sections),
        room_(room),
        header_word_6_(header_word_6),
        walls_(walls),
        lines_(lines),
        table_(table) {}

  Report read() {
    if (std::optional<platform::Diagnostic> f = skip_heading_lines(text_)) return failing(*f);
    if (walls_.size() < room_) walls_.resize(room_);  // the room in one go
    if (header_word_6_) read_.reserve(static_cast<std::size_t>(std::max(sections_, 0)));
    for (int s = 0; s < sections_; ++s) {
      if (Report f = find_heading(s); f.failed()) return f;
      if (Report f = read_wallsubset(s); f.failed()) return f;
    }
    if (Report f = after_the_last(); f.failed()) return f;
    walls_.resize(size_);
    return check_room();
  }

 private:
  static Report failing(platform::Diagnostic failure) {
    return Report::failing(std::move(failure));
  }

  // Skips white space; what stands there.
  Next next() {
    const char* p = text_.position();
    if (decoder_heading(p)) {  // the decoder's own, at once
      text_.skip_to(p + (track::kBetweenWallsubsets.size() - kHeadingWord.size()));
      return Next::heading;
    }
    while (p != text_.end() && is_space(*p)) ++p;
    text_.skip_to(p);
    if (p == text_.end()) return Next::end;
    if ((*p | 0x20) == 'w' && heading_mark(p) != nullptr) return Next::heading;
    for (; p != text_.end() && !is_space(*p); ++p) {
      if (platform::is_decimal_digit(*p)) return Next::number;  // or a mistyped one
    }
    return Next::text;
  }

  // Passes over words without a digit, as on a line of notes.
  Next next_past_text() {
    Next n = next();
    while (n == Next::text) {
      const char* p = text_.position();
      while (p != text_.end() && !is_space(*p)) ++p;
      text_.skip_to(p);
      n = next();
    }
    return n;
  }

  static constexpr std::string_view kHeadingWord = "Wallsubset#";

  // Whether the text from `p` on is the end of a Wallsubset and the next
  // one's Wallsubset# as the decoder writes them (white space, then the
  // word, nothing between).
  bool decoder_heading(const char* p) const {
    constexpr std::string_view kBetween = track::kBetweenWallsubsets;
    static_assert(kBetween.ends_with(kHeadingWord));
    return static_cast<std::size_t>(text_.end() - p) > kBetween.size() &&
           std::memcmp(p, kBetween.data(), kBetween.size()) == 0;
  }

  // "Wallsubset" in any case, then spaces or tabs, then "#": where that
  // "#" stands, or nullptr. Its ten letters are compared with their ASCII
  // case bit set, eight and two at a time (the text's read-ahead covers
  // them).
  const char* heading_mark(const char* p) const {
    if (static_cast<std::size_t>(text_.end() - p) > kHeadingWord.size() &&
        std::memcmp(p, kHeadingWord.data(), kHeadingWord.size()) == 0) {
      return p + kHeadingWord.size() - 1;  // as the decoder writes it
    }
    static constexpr std::size_t kLetters = 10;
    if (static_cast<std::size_t>(text_.end() - p) <= kLetters) return nullptr;
    constexpr uint64_t kFirst = in_memory_order("wallsubs");
    constexpr auto kLast = static_cast<uint16_t>(in_memory_order("et"));
    if ((bytes_of<uint64_t>(p) | 0x2020202020202020u) != kFirst ||
        (bytes_of<uint16_t>(p + 8) | 0x2020u) != kLast) {
      return nullptr;
    }
    p += kLetters;
    while (p != text_.end() && (*p == ' ' || *p == '\t')) ++p;
    return p != text_.end() && *p == '#' ? p : nullptr;
  }

  // What stands where reading stands, as the messages name it: the
  // Wallsubset# line's first word, or the end of the file.
  std::string next_named() const {
    const char* p = text_.position();
    if (p == text_.end()) return "the end of the file";
    const char* q = heading_mark(p) + 1;
    while (q != text_.end() && !is_space(*q)) ++q;
    return std::string(p, static_cast<std::size_t>(q - p));
  }

  // Up to the Wallsubset# line of Wallsubset s, and past it.
  Report find_heading(int s) {
    const Next n = next_past_text();
    if (n == Next::end) {
      return failing(text_.failure_at(
          text_.position(),
          platform::formatted(
              "the file ends before Wallsubset %d of the %d that header word 4 calls for; add the Wallsubsets that are missing, or lower header word 4 and remove their sections' rows from sctndat.txt and elevdat.txt.",
              s, sections_)));
    }
    if (n == Next::number) return failing(under_no_heading(text_.position(), s));
    if (lines_ != nullptr) lines_->rows.push_back(text_.line_on(text_.position()));
    // The rest of the line is skipped: the number after "#" is not read.
    const char* rest = heading_mark(text_.position()) + 1;
    while (rest != text_.end() && !is_space(*rest)) ++rest;
    if (rest[0] == '\r' && rest[1] == '\n') {  // the decoder's line end (the read-ahead holds it)
      text_.skip_to(rest + 2);
      return {};
    }
    text_.skip_to(rest);
    text_.skip_dump_line();
    const std::string_view skipped(rest, static_cast<std::size_t>(text_.position() - rest));
    if (const std::optional<std::string_view> number = first_number_word(skipped)) {
      return failing(text_.failure_at(
          number->data(),
          platform::formatted(
              "the rest of a Wallsubset# line is skipped, so the number %.*s on it would not be read; move it to the next line, or delete it.",
              static_cast<int>(number->size()), number->data())));
    }
    return {};
  }

  // Numbers where Wallsubset s is due under its Wallsubset# line: after the
  // last whole Wallsubset of a broken track, the decoder writes the words
  // that fill none five to a line, without a heading.
  platform::Diagnostic under_no_heading(const char* at, int s) const {
    return text_.failure_at(
        at,
        platform::formatted(
            "these numbers stand under no Wallsubset# line, where Wallsubset %d of the %d that header word 4 calls for is due; put them under their Wallsubset# line, or delete them (a track broken before it was decoded leaves such words after its last whole Wallsubset), then run dravolt --recompute.",
            s, sections_));
  }

  // Appends up to n numbers to the walls words; how many were read. The
  // first number beyond the room is kept for its message.
  std::size_t read_values(std::size_t n) {
    const std::size_t start = size_;
    // The words grow by doubling, each zeroed once, not a Wallsubset at a time.
    if (walls_.size() < start + n) walls_.resize(std::max(start + n, 2 * walls_.size()));
    std::size_t got = 0;
    if (beyond_ == nullptr && start + n > room_) {
      const std::size_t fitting = room_ > start ? room_ - start : 0;
      got = text_.read_counted(walls_.data() + start, fitting);
      if (got == fitting) {
        const char* p = text_.position();
        while (p != text_.end() && is_space(*p)) ++p;
        const std::size_t more = text_.read_counted(walls_.data() + start + got, n - fitting);
        if (more > 0) beyond_ = p;
        got += more;
      }
    } else {
      got = text_.read_counted(walls_.data() + start, n);
    }
    size_ = start + got;
    return got;
  }

  // Where the next word starts; reading stays where it stands.
  const char* next_word() const {
    const char* p = text_.position();
    while (p != text_.end() && is_space(*p)) ++p;
    return p;
  }

  // `n` values as read_values reads them, `per_line` at a time with the
  // line where each group starts noted in `lines`; kept out of the path
  // that notes no lines.
  [[gnu::noinline]] std::size_t read_noted(std::size_t n, std::size_t per_line,
                                           std::vector<int>& lines) {
    std::size_t found = 0;
    while (found < n) {
      lines.push_back(text_.line_on(next_word()));
      const std::size_t got = read_values(per_line);
      found += got;
      if (got < per_line) break;
    }
    return found;
  }

  // Wallsubset s: its 13 words and its records, then nothing more before
  // the next Wallsubset# line.
  Report read_wallsubset(int s) {
    const std::size_t fixed = track::kWallsubsetFixedWords;
    // Words beyond the room are counted, and only the last Wallsubset's kept.
    if (size_ > room_) {
      dropped_ += size_ - room_;
      size_ = room_;
    }
    last_start_ = size_;
    if (const std::size_t got =
            lines_ == nullptr ? read_values(fixed) : read_noted(fixed, 1, lines_->words);
        got < fixed) {
      if (!at_heading_or_end()) return failing(text_.failure());
      return failing(text_.failure_at(
          text_.position(),
          platform::formatted(
              "Wallsubset %d holds %zu of its 13 words before %s: a number or a line may be missing.",
              s, got, next_named().c_str())));
    }
    const std::size_t due = last_due();
    // Plain mode: where each record count stands and the words it gives,
    // for the message of records added.
    if (header_word_6_) read_.push_back({text_.position() - 1, fixed + due});
    std::size_t found = 0;
    if (lines_ == nullptr) {
      found = read_values(due);
    } else {
      lines_->first.push_back(lines_->records.size());
      found = read_noted(due, track::kWallRecordWords, lines_->records);
    }
    if (found < due) {
      if (!at_heading_or_end()) return failing(text_.failure());
      return failing(mismatch(text_.position(), s, found));
    }
    // After the last one, what follows is checked once it is read.
    if (s + 1 == sections_ || next_past_text() != Next::number) return {};
    const char* extra = text_.position();
    std::size_t more = 0;
    if (Report f = count_values(more); f.failed()) return f;
    if (text_.position() == text_.end()) return failing(under_no_heading(extra, s + 1));
    return failing(mismatch(extra, s, found + more));
  }

  // The record values that the count of the last Wallsubset read calls for.
  std::size_t last_due() const {
    return track::kWallRecordWords *
           track::wall_records(walls_[last_start_ + track::kWallsubsetFixedWords - 1]);
  }

  bool at_heading_or_end() {
    const Next n = next();
    return n == Next::heading || n == Next::end;
  }

  // The last Wallsubset read, s, holds `found` record values where its count
  // calls for others.
  platform::Diagnostic mismatch(const char* at, int s, std::size_t found) const {
    const int32_t count = walls_[last_start_ + track::kWallsubsetFixedWords - 1];
    // Only the count's low 16 bits are read: a number that is no count
    // (one that a deleted count line brought up) calls for a surprise.
    const auto low = static_cast<int16_t>(static_cast<uint16_t>(count));
    const std::string bits = low == count
                                 ? std::string()
                                 : platform::formatted(" (only its low 16 bits, %d, count)", low);
    return text_.failure_at(
        at,
        platform::formatted(
            found == 1
                ? "Wallsubset %d: its record count, %d%s, calls for %zu values, but %zu stands before %s: a number or a line may be missing or extra, or the count be wrong; make the records and the count agree."
                : "Wallsubset %d: its record count, %d%s, calls for %zu values, but %zu stand before %s: a number or a line may be missing or extra, or the count be wrong; make the records and the count agree.",
            s, count, bits.c_str(), last_due(), found, next_named().c_str()));
  }

  // Reads on to the next Wallsubset# line or the end, counting the values.
  Report count_values(std::size_t& found) {
    int32_t value = 0;
    for (Next n = next_past_text(); n == Next::number; n = next_past_text()) {
      if (!text_.read_dump_number(value)) return failing(text_.failure());
      ++found;
    }
    return {};
  }

  // After the last Wallsubset: no number, and no other Wallsubset; text
  // without numbers is warned of.
  Report after_the_last() {
    const Next n = next();
    if (n == Next::end) return {};
    if (n == Next::heading) {
      return failing(text_.failure_at(
          text_.position(),
          platform::formatted(
              "a Wallsubset# line after the last of the %d Wallsubsets that header word 4 calls for; raise header word 4 and add the section's rows to sctndat.txt and elevdat.txt, or delete that Wallsubset.",
              sections_)));
    }
    if (n == Next::number && sections_ > 0) {
      const char* extra = text_.position();
      std::size_t found = last_due();
      if (Report f = count_values(found); f.failed()) return f;
      return failing(mismatch(extra, sections_ - 1, found));
    }
    if (std::optional<platform::Diagnostic> left = check_nothing_left(text_)) return failing(*left);
    return {};
  }

  Report check_room() const {
    const std::size_t words = size_ + dropped_;
    if (words <= room_) return {};
    if (!header_word_6_) {
      const track::DumpLayout& dump = track::dump_layout(track::DumpKind::walls);
      return Report::failing(dump.encoder_failure +
                             track::block_limit_line(dump, static_cast<int64_t>(words)));
    }
    const std::optional<std::size_t> grown = first_off_the_table();
    if (!grown) {
      return failing(text_.failure_at(
          beyond_,
          platform::formatted(
              "more walls numbers than header word 6 (%d) leaves room for; run dravolt --recompute, or raise header word 6 by 20 for each record added.",
              *header_word_6_)));
    }
    return failing(text_.failure_at(
        read_[*grown].count,
        platform::formatted(
            "Wallsubset %zu holds more walls numbers than header word 6 (%d) leaves room for; run dravolt --recompute, or raise header word 6 by 20 for each record added.",
            *grown, *header_word_6_)));
  }

  // The first Wallsubset whose words as read disagree with its length in
  // the trksectionptr table (up to the next entry, the last one up to
  // header word 6): the one whose records outgrew the header.
  std::optional<std::size_t> first_off_the_table() const {
    if (table_.size() < read_.size()) return std::nullopt;
    for (std::size_t s = 0; s < read_.size(); ++s) {
      const int64_t end = s + 1 < table_.size() ? table_[s + 1] : *header_word_6_;
      if (4 * static_cast<int64_t>(read_[s].words) != end - table_[s]) return s;
    }
    return std::nullopt;
  }

  DumpText& text_;
  const int sections_;
  const std::size_t room_;
  const std::optional<int32_t> header_word_6_;
  std::vector<int32_t>& walls_;           // the words read, the first size_ of them
  DumpLines* const lines_;                // where each Wallsubset was read, if asked for
  const std::span<const int32_t> table_;  // the trksectionptr entries read, in plain mode
  struct Read {
    const char* count;  // where the record count stands
    std::size_t words;  // that the count gives
  };
  std::vector<Read> read_;  // plain mode: each Wallsubset read
  std::size_t size_ = 0;
  const char* beyond_ = nullptr;  // the first number read beyond the room
  std::size_t last_start_ = 0;    // where the last Wallsubset read starts
  std::size_t dropped_ = 0;       // words read beyond the room and not kept
};

}  // namespace

Report read_walls_dump(DumpText& text, int sections, std::size_t room,
                       std::optional<int32_t> header_word_6, std::vector<int32_t>& walls,
                       DumpLines* lines, std::span<const int32_t> table) {
  return WallsReader(text, sections, room, header_word_6, walls, lines, table).read();
}

}  // namespace encoder
