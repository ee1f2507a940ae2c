#include "decoder/text_dump.h"

#include <algorithm>
#include <memory>
#include <span>

#include "base/dos_text_writer.h"
#include "track/dump_lines.h"
#include "track/walls.h"

namespace decoder {
namespace {

using platform::DosTextWriter;
using track::kWallRecordWords;

// Rows of `per_row` words under their labels; a last row may be short.
void rows(DosTextWriter& w, const track::DumpLayout& dump, std::span<const int32_t> words) {
  const auto per_row = static_cast<std::size_t>(dump.per_row);
  for (std::size_t k = 0, row = 0; k < words.size(); k += per_row, ++row) {
    w.row_label(dump.label_space, row, dump.label_width);
    if (per_row == 1) {
      w.word_line(words[k]);
    } else if (per_row == track::kGrassRecordWords && k + per_row <= words.size()) {
      w.value_line<track::kGrassRecordWords>(words.data() + k);
    } else if (per_row == track::kElevationRowWords && k + per_row <= words.size()) {
      w.value_line<track::kElevationRowWords>(words.data() + k);
    } else {
      w.value_line(words.data() + k, std::min(per_row, words.size() - k));
    }
  }
}

void wallsubset_heading(DosTextWriter& w, std::size_t s) {
  w.line_end();
  w.text("Wallsubset#");
  w.decimal(static_cast<int64_t>(s));
  w.line_end();
}

// Words 1 to 12 of a Wallsubset and its records: the rest of the line of
// word 0, its two other lines (track/dump_lines.h), then a line per record.
void wallsubset_body(DosTextWriter& w, const int32_t* body, std::size_t records) {
  for (std::size_t k = 0; k < track::kFixedWordsOnLines.size(); ++k) {
    const auto words = static_cast<std::size_t>(track::kFixedWordsOnLines[k]) - (k == 0);
    w.value_line(body, words);
    body += words;
  }
  for (std::size_t r = 0; r < records; ++r, body += kWallRecordWords) {
    w.value_line<kWallRecordWords>(body);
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
    wallsubset_heading(w, s);
    w.value_field(walls[subset.start]);
    wallsubset_body(w, walls.data() + subset.start + 1,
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
