#include "decoder/text_dump.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/dos_text_writer.h"
#include "track/dump_lines.h"
#include "track/walls.h"

namespace decoder {
namespace {

using platform::DosTextWriter;
using track::kWallRecordWords;

using platform::detail::put_fields;
using platform::detail::put_line_end;

// Whole rows of N words under labels zero-filled to kWidth digits (a space
// before each when `space`), with one check for room for each piece's worth
// of rows; from `row` on, for labels of width 3 while they are below 10,000.
// Rows of one word have no space after it. Where the rows written end.
template <std::size_t N, int kWidth>
std::size_t whole_rows(DosTextWriter& w, bool space, std::span<const int32_t> words,
                       std::size_t row) {
  // A space, the label (four digits from row 1000 on, below 10,000), its
  // space, the fields, the line end.
  constexpr std::size_t kLabelDigits = kWidth == 3 ? 4 : kWidth;
  constexpr std::size_t kRowBytes = 1 + kLabelDigits + 1 + 12 * N + 2;
  constexpr std::size_t kRowsAtOnce = DosTextWriter::kPiece / kRowBytes;
  const std::size_t rows = words.size() / N;
  const std::size_t last = kWidth == 3 ? std::min<std::size_t>(rows, 10000) : rows;
  const int32_t* from = words.data() + row * N;
  while (row < last) {
    const std::size_t end = std::min(last, row + kRowsAtOnce);
    char* p = w.room((end - row) * kRowBytes);
    for (; row < end; ++row, from += N) {
      *p = ' ';
      p += space;
      const auto label = static_cast<uint32_t>(row);
      p = kWidth == 3 ? platform::detail::put_label3(p, label)
                      : platform::detail::put_label10(p, label);
      if constexpr (N == 1) {
        p = platform::detail::put_word(p, *from);
      } else {
        p = put_fields<N>(p, from);
      }
      p = put_line_end(p);
    }
    w.advance_to(p);
  }
  return row;
}

// Rows of `per_row` words under their labels; a last row may be short.
void rows(DosTextWriter& w, const track::DumpLayout& dump, std::span<const int32_t> words) {
  const auto per_row = static_cast<std::size_t>(dump.per_row);
  const bool space = dump.label_space;
  std::size_t row = 0;
  if (per_row == 1 && dump.label_width == 3) {
    row = whole_rows<1, 3>(w, space, words, row);
  } else if (per_row == track::kGrassRecordWords && dump.label_width == 3) {
    row = whole_rows<track::kGrassRecordWords, 3>(w, space, words, row);
  } else if (per_row == track::kElevationRowWords && dump.label_width == 10) {
    row = whole_rows<track::kElevationRowWords, 10>(w, space, words, row);
  }
  // Labels past their width, and a short last row.
  for (std::size_t k = row * per_row; k < words.size(); k += per_row, ++row) {
    w.row_label(space, row, dump.label_width);
    if (per_row == 1) {
      w.word(words[k]);
      w.line_end();
    } else {
      w.value_line(words.data() + k, std::min(per_row, words.size() - k));
    }
  }
}

// A Wallsubset under its heading: word 0 and the rest of its three lines
// (track/dump_lines.h), with one check for room, then a line per record,
// a piece's worth of lines to each check.
void wallsubset(DosTextWriter& w, std::size_t number, const int32_t* words, std::size_t records) {
  constexpr std::string_view kHeading = track::kWallsubsetHeading;
  constexpr std::size_t kFixedBytes =
      kHeading.size() + 20 + 2 + 12 * track::kWallsubsetFixedWords + 2 * 3;
  char* p = w.room(kFixedBytes);
  std::memcpy(p, kHeading.data(), kHeading.size());
  p += kHeading.size();
  if (number < 10000) {
    p = platform::detail::put_zero_filled4(p, static_cast<uint32_t>(number), 1);
  } else {
    const std::string digits = std::to_string(number);
    std::memcpy(p, digits.data(), digits.size());
    p += digits.size();
  }
  p = put_line_end(p);
  p = put_line_end(put_fields<track::kFixedWordsOnLines[0]>(p, words));
  words += track::kFixedWordsOnLines[0];
  p = put_line_end(put_fields<track::kFixedWordsOnLines[1]>(p, words));
  words += track::kFixedWordsOnLines[1];
  p = put_line_end(put_fields<track::kFixedWordsOnLines[2]>(p, words));
  words += track::kFixedWordsOnLines[2];
  w.advance_to(p);

  constexpr std::size_t kLineBytes = 12 * kWallRecordWords + 2;
  constexpr std::size_t kLinesAtOnce = DosTextWriter::kPiece / kLineBytes;
  for (std::size_t r = 0; r < records;) {
    const std::size_t end = std::min(records, r + kLinesAtOnce);
    p = w.room((end - r) * kLineBytes);
    for (; r < end; ++r, words += kWallRecordWords) {
      p = put_line_end(put_fields<kWallRecordWords>(p, words));
    }
    w.advance_to(p);
  }
}

// Words from `i` on, five to a line.
void five_to_a_line(DosTextWriter& w, std::span<const int32_t> walls, std::size_t i) {
  for (; i < walls.size(); i += std::min<std::size_t>(kWallRecordWords, walls.size() - i)) {
    w.value_line(walls.data() + i, std::min<std::size_t>(kWallRecordWords, walls.size() - i));
  }
}

// The walls as the encoder reads them back: each whole Wallsubset under its
// heading, by its record count, whatever the table says; then the words that
// fill no whole Wallsubset (and any after the last one) five to a line, so
// every walls word appears exactly once.
void walls_by_structure(DosTextWriter& w, std::span<const int32_t> walls,
                        const track::WallsStructure& structure) {
  for (std::size_t s = 0; s < structure.subsets.size(); ++s) {
    const track::WallsubsetSpan& subset = structure.subsets[s];
    wallsubset(w, s, walls.data() + subset.start,
               (subset.length - track::kWallsubsetFixedWords) / kWallRecordWords);
  }
  five_to_a_line(w, walls, structure.covered());
}

// Writes the dump's text to `w` (what the console shows of it comes from
// describe_text_dump).
void write_dump(DosTextWriter& w, track::DumpKind kind, std::string_view text_file_name,
                std::string_view track_file_name, const track::TrackImage& image,
                const track::WallsStructure* walls) {
  const track::DumpLayout& dump = track::dump_layout(kind);
  const std::span<const int32_t> words = track::dump_words(dump, image);

  // At most 12 bytes a value field, and labels and line ends below 4 a word:
  // the buffer never grows.
  w.reserve(256 + track_file_name.size() + words.size() * 16);
  w.text("Quobrin version ");
  w.text(kVersion);
  w.line_end();
  w.text(track::kDataLineStart);
  w.text(text_file_name);
  w.text(track::kDataLineFor);
  // A control character (CR, LF, NUL, byte 26) would end or split line 2
  // when the dump is read back: it stands there as '?'.
  for (char c : track_file_name) {
    const auto u = static_cast<unsigned char>(c);
    w.character(u < 32 || u == 127 ? '?' : c);
  }
  w.text(track::kDataLineEnd);
  w.line_end();
  w.text(dump.heading);
  w.line_end();

  if (kind == track::DumpKind::walls) {
    if (walls != nullptr) {
      walls_by_structure(w, words, *walls);
    } else {
      walls_by_structure(w, words, track::walls_structure(words, image.sections));
    }
  } else {
    rows(w, dump, words);
  }
}

}  // namespace

DumpDescription describe_text_dump(track::DumpKind kind, const track::TrackImage& image) {
  DumpDescription out;
  out.console_text = track::dump_layout(kind).console_text;
  if (kind == track::DumpKind::walls) {
    auto structure = std::make_shared<const track::WallsStructure>(
        track::walls_structure(track::dump_words(track::dump_layout(kind), image), image.sections));
    out.console_text.append(structure->subsets.size(), '.');
    out.follows_sections = structure->follows_table;
    out.walls = std::move(structure);
  }
  return out;
}

bool stream_text_dump(track::DumpKind kind, std::string_view text_file_name,
                      std::string_view track_file_name, const track::TrackImage& image,
                      platform::ByteSink& sink, const track::WallsStructure* walls) {
  DosTextWriter w(sink);
  write_dump(w, kind, text_file_name, track_file_name, image, walls);
  return w.finish();
}

}  // namespace decoder
