#include "encoder/dump_readers.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "encoder/edit_checks.h"
#include "platform/formatted.h"
#include "track/dump_kinds.h"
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
  Rows(DumpText& text, DumpKind kind)
      : text_(text),
        labels_(text, dump_layout(kind).label_width, dump_layout(kind).per_row),
        heading_failure_(skip_heading_lines(text)) {}

  // A number on a heading line: the rows are not read.
  bool heading_failed() const { return heading_failure_.has_value(); }

  // The next row's label and `n` values into out[0..n-1].
  [[gnu::always_inline]] bool read(int32_t* out, std::size_t n) {
    return labels_.read() && text_.read_dump_numbers(out, n);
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
  RowLabels labels_;
  std::optional<platform::Diagnostic> heading_failure_;
};

// Grass rows past header word 5 are read only with --recompute.
constexpr const char* kGrassRowsLeft =
    "the grass rows from this line on lie past header word 5 and are not read; run dravolt "
    "--recompute to read them, or delete them.";

// `rows` rows of the kind's values per row.
Report read_rows(DumpText& text, DumpKind kind, std::span<int32_t> out, int rows) {
  const int per_row = dump_layout(kind).per_row;
  Rows dump(text, kind);
  if (dump.heading_failed()) return dump.failing();
  std::size_t k = 0;
  // The arrays are allocated to hold every row their header calls for.
  assert(static_cast<std::size_t>(rows > 0 ? rows : 0) * static_cast<std::size_t>(per_row) <=
         out.size());
  for (int r = 0; r < rows; ++r) {
    if (!dump.read(&out[k], static_cast<std::size_t>(per_row))) return dump.failing();
    k += static_cast<std::size_t>(per_row);
  }
  return dump.end();
}

}  // namespace

Report read_header_dump(DumpText& text, track::TrackHeader& header) {
  return read_rows(text, DumpKind::header, header.word, track::kHeaderWords);
}

Report read_section_dump(DumpText& text, std::span<int32_t> sections) {
  return read_rows(text, DumpKind::sections, sections, static_cast<int>(sections.size()));
}

Report read_elevation_dump(DumpText& text, std::span<int32_t> elevation, int rows) {
  return read_rows(text, DumpKind::elevation, elevation, rows);
}

Report read_grass_dump(DumpText& text, std::span<int32_t> grass, int rows, std::size_t& filled) {
  Rows dump(text, DumpKind::grass);
  std::size_t& k = filled;
  k = 0;
  if (dump.heading_failed()) return dump.failing();
  for (int r = 0; r < rows; ++r, k += track::kGrassRecordWords) {
    if (!dump.read(&grass[k], track::kGrassRecordWords)) return dump.failing();
  }
  if (k >= grass.size() || text.at_end()) return dump.end(kGrassRowsLeft);
  // Rows of at most 3 words to the end of the array: one short row, unless
  // header word 5 wraps in 16 bits.
  while (k < grass.size()) {
    const std::size_t n = std::min<std::size_t>(track::kGrassRecordWords, grass.size() - k);
    if (!dump.read(&grass[k], n)) return dump.failing();
    k += n;
  }
  return dump.end(kGrassRowsLeft);
}

Report read_all_grass_rows(DumpText& text, std::vector<int32_t>& grass, std::size_t most_words) {
  if (std::optional<platform::Diagnostic> f = skip_heading_lines(text))
    return Report::failing(std::move(*f));
  grass.clear();
  RowLabels labels(text, dump_layout(DumpKind::grass).label_width, track::kGrassRecordWords, true);
  while (!text.at_end()) {
    const char* const label = text.position();
    if (!labels.read()) return Report::failing(text.failure());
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
