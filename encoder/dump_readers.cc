#include "encoder/dump_readers.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "base/formatted.h"
#include "encoder/edit_checks.h"
#include "track/dump_kinds.h"
#include "track/dump_lines.h"
#include "track/walls.h"

namespace encoder {

using platform::Report;

namespace {

using track::dump_layout;
using track::DumpKind;

// A dump of rows: its heading lines skipped, then rows of a label, which is
// checked and dropped, and values.
class Rows {
 public:
  Rows(DumpText& text, DumpKind kind, DumpLines* lines)
      : text_(text),
        lines_(lines),
        labels_(text, dump_layout(kind).label_width, dump_layout(kind).per_row,
                track::row_break(dump_layout(kind))),
        heading_failure_(skip_heading_lines(text)) {}

  // A number on a heading line: the rows are not read.
  bool heading_failed() const { return heading_failure_.has_value(); }

  // The next row's label and `n` values into out[0..n-1], its label's
  // line noted with kNoted.
  template <bool kNoted>
  [[gnu::always_inline]] bool read(int32_t* out, std::size_t n) {
    if (!labels_.read()) return false;
    if constexpr (kNoted) lines_->rows.push_back(text_.line_on(text_.position()));
    return text_.read_dump_numbers(out, n);
  }

  // `rows` rows of `per_row` values into out[k..], k moving on by rows;
  // false at the first that fails. The loop that notes no lines has no
  // test for it.
  bool read_each(int32_t* out, int rows, std::size_t per_row, std::size_t& k) {
    return lines_ != nullptr ? read_each_as<true>(out, rows, per_row, k)
                             : read_each_as<false>(out, rows, per_row, k);
  }
  template <bool kNoted>
  bool read_each_as(int32_t* out, int rows, std::size_t per_row, std::size_t& k) {
    // The dumps' row lengths as constants, each row's fields read unrolled.
    switch (per_row) {
      case 1:
        return read_each_of<kNoted, 1>(out, rows, k);
      case track::kGrassRecordWords:
        return read_each_of<kNoted, track::kGrassRecordWords>(out, rows, k);
      case track::kElevationRowWords:
        return read_each_of<kNoted, track::kElevationRowWords>(out, rows, k);
      default:
        return read_each_of<kNoted, 0>(out, rows, k, per_row);
    }
  }
  // kPerRow values a row, or `per_row` when kPerRow is 0.
  template <bool kNoted, std::size_t kPerRow>
  bool read_each_of(int32_t* out, int rows, std::size_t& k, std::size_t per_row = kPerRow) {
    if constexpr (kPerRow != 0) per_row = kPerRow;
    std::size_t at = k;  // in a register, not through the reference
    for (int r = 0; r < rows; ++r, at += per_row) {
      if (!read<kNoted>(out + at, per_row)) break;
    }
    const bool read_all = at == k + static_cast<std::size_t>(rows > 0 ? rows : 0) * per_row;
    k = at;
    return read_all;
  }
  bool read(int32_t* out, std::size_t n) {
    return lines_ != nullptr ? read<true>(out, n) : read<false>(out, n);
  }

  Report failing() const {
    return Report::failing(heading_failure_ ? *heading_failure_ : text_.failure());
  }

  // Once the rows the header calls for are read; numbers after them fail
  // with `numbers_left`.
  Report end(const char* numbers_left = kNumbersLeft) {
    labels_.finish();
    if (std::optional<platform::Diagnostic> left = check_nothing_left(text_, numbers_left)) {
      return Report::failing(std::move(*left));
    }
    return {};
  }

 private:
  DumpText& text_;
  DumpLines* lines_;  // the label's line of each row read, if given
  RowLabels labels_;
  std::optional<platform::Diagnostic> heading_failure_;
};

// Grass rows past header word 5 are read only with --recompute.
constexpr const char* kGrassRowsLeft =
    "the grass rows from this line on lie past header word 5 and are not read; run dravolt --recompute to read them, or delete them.";

// `rows` rows of the kind's values per row.
Report read_rows(DumpText& text, DumpKind kind, std::span<int32_t> out, int rows,
                 DumpLines* lines) {
  const int per_row = dump_layout(kind).per_row;
  if (lines != nullptr) lines->rows.reserve(static_cast<std::size_t>(rows > 0 ? rows : 0));
  Rows dump(text, kind, lines);
  if (dump.heading_failed()) return dump.failing();
  std::size_t k = 0;
  // The arrays are allocated to hold every row their header calls for.
  assert(static_cast<std::size_t>(rows > 0 ? rows : 0) * static_cast<std::size_t>(per_row) <=
         out.size());
  if (!dump.read_each(out.data(), rows, static_cast<std::size_t>(per_row), k)) {
    return dump.failing();
  }
  return dump.end();
}

}  // namespace

Report read_header_dump(DumpText& text, track::TrackHeader& header, DumpLines* lines) {
  return read_rows(text, DumpKind::header, header.word, track::kHeaderWords, lines);
}

Report read_section_dump(DumpText& text, std::span<int32_t> sections, DumpLines* lines) {
  return read_rows(text, DumpKind::sections, sections, static_cast<int>(sections.size()), lines);
}

Report read_elevation_dump(DumpText& text, std::span<int32_t> elevation, int rows,
                           DumpLines* lines) {
  return read_rows(text, DumpKind::elevation, elevation, rows, lines);
}

// A grass row removed: the rows that header word 5 calls for run past the
// end of the file.
Report grass_failing(const Rows& dump, const DumpText& text) {
  if (dump.heading_failed() || text.position() != text.end()) return dump.failing();
  return Report::failing(text.failure_at(
      text.position(),
      "a number is due but the file ends; if a grass row was removed, lower header word 5 by 12 for each row removed, or run dravolt --recompute."));
}

Report read_grass_dump(DumpText& text, std::span<int32_t> grass, int rows, std::size_t& filled,
                       DumpLines* lines) {
  Rows dump(text, DumpKind::grass, lines);
  std::size_t& k = filled;
  k = 0;
  if (dump.heading_failed()) return dump.failing();
  if (!dump.read_each(grass.data(), rows, track::kGrassRecordWords, k)) {
    return grass_failing(dump, text);
  }
  if (k >= grass.size() || text.at_end()) return dump.end(kGrassRowsLeft);
  // Rows of at most 3 words to the end of the array: one short row, unless
  // header word 5 wraps in 16 bits.
  while (k < grass.size()) {
    const std::size_t n = std::min<std::size_t>(track::kGrassRecordWords, grass.size() - k);
    if (!dump.read(&grass[k], n)) return grass_failing(dump, text);
    k += n;
  }
  return dump.end(kGrassRowsLeft);
}

Report read_all_grass_rows(DumpText& text, std::vector<int32_t>& grass, std::size_t most_words,
                           DumpLines* lines) {
  if (std::optional<platform::Diagnostic> f = skip_heading_lines(text))
    return Report::failing(std::move(*f));
  grass.clear();
  const track::DumpLayout& layout = dump_layout(DumpKind::grass);
  RowLabels labels(text, layout.label_width, layout.per_row, track::row_break(layout), true);
  while (!text.at_end()) {
    const char* const label = text.position();
    if (!labels.read()) return Report::failing(text.failure());
    if (lines != nullptr) lines->rows.push_back(text.line_on(text.position()));
    std::size_t values = 0;
    int32_t value = 0;
    for (; values < track::kGrassRecordWords && !text.at_end(); ++values) {
      if (!text.read_dump_number(value)) return Report::failing(text.failure());
      grass.push_back(value);
    }
    if (values == 0) {
      return Report::failing(text.failure_at(label, "a row label without values."));
    }
    if (values < track::kGrassRecordWords) break;  // the short last row
  }
  labels.finish();
  if (grass.size() > most_words) {
    const track::DumpLayout& dump = dump_layout(DumpKind::grass);
    return Report::failing(dump.encoder_failure +
                           track::block_limit_line(dump, static_cast<int64_t>(grass.size())));
  }
  return {};
}

}  // namespace encoder
