#include "decoder/text_dump.h"

#include <algorithm>
#include <vector>

#include "platform/dos_text_writer.h"

namespace decoder {
namespace {

using platform::DosTextWriter;

// Rows of `per_row` words under a zero-filled label; a last row may be short.
void labelled_rows(DosTextWriter& w, const std::vector<int32_t>& words, std::size_t count,
                   std::size_t per_row, int label_width) {
  for (std::size_t k = 0, row = 0; k < count; k += per_row, ++row) {
    w.zero_filled(static_cast<int64_t>(row), label_width);
    w.character(' ');
    w.value_line(words.data() + k, std::min(per_row, count - k));
  }
}

void indexed_rows(DosTextWriter& w, const int32_t* words, std::size_t count, bool leading_space) {
  for (std::size_t i = 0; i < count; ++i) {
    if (leading_space) w.character(' ');
    w.zero_filled(static_cast<int64_t>(i), 3);
    w.character(' ');
    w.word(words[i]);
    w.line_end();
  }
}

// Walks the walls words in header and body passes. A pass is made only when
// every word and trksectionptr entry it needs exists; otherwise the words
// from the running index on go out five to a line, so every walls word
// appears exactly once whatever the table says.
struct WallsWalk {
  std::size_t header_passes = 0;
  bool follows_sections = true;
};

WallsWalk walls_body(DosTextWriter& w, const track::TrackImage& image, std::size_t count) {
  const std::vector<int32_t>& walls = image.walls;
  const std::vector<int32_t>& table = image.sections;
  WallsWalk walk;
  std::size_t i = 0;
  std::size_t s = 0;
  int64_t c = 0;  // position of the record-count word of the last header pass
  bool line_open = false;
  bool last_was_header = false;
  std::size_t pairs = 0;

  while (i < count) {
    if (s >= table.size()) break;
    const int64_t start = track::signed16(static_cast<uint32_t>(table[s] / 4));
    if (start == static_cast<int64_t>(i)) {
      w.line_end();
      w.text("Wallsubset#");
      w.decimal(static_cast<int64_t>(s));
      w.line_end();
      w.value_field(walls[i]);
      ++i;
      ++walk.header_passes;
      c = start + 12;
      line_open = true;
      last_was_header = true;
      continue;
    }
    if (i + 12 > count || c < 0 || c >= static_cast<int64_t>(count)) break;
    const int16_t n = track::signed16(static_cast<uint32_t>(walls[static_cast<std::size_t>(c)]));
    const std::size_t records = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (i + 12 + 5 * records > count) break;
    // Subset words 1 and 2 end the line of word 0; then lines of 6 and 4.
    const int32_t* body = walls.data() + i;
    w.value_line(body, 2);
    w.value_line(body + 2, 6);
    w.value_line(body + 8, 4);
    i += 12;
    for (std::size_t r = 0; r < records; ++r, i += 5) w.value_line(walls.data() + i, 5);
    if (last_was_header) {
      ++pairs;
    } else {
      walk.follows_sections = false;  // a body pass without its header pass
    }
    last_was_header = false;
    line_open = false;
    ++s;
  }

  if (i < count) {  // no further pass could be made
    walk.follows_sections = false;
    if (line_open) w.line_end();
    line_open = false;
    for (; i < count; i += std::min<std::size_t>(5, count - i)) {
      w.value_line(walls.data() + i, std::min<std::size_t>(5, count - i));
    }
  }
  if (line_open) w.line_end();
  if (last_was_header || pairs != table.size()) walk.follows_sections = false;
  return walk;
}

const char* console_text(TextDumpKind kind) {
  switch (kind) {
    case TextDumpKind::header:
      return "Writing header data...";
    case TextDumpKind::sections:
      return "Writing sctn pointer data...";
    case TextDumpKind::elevation:
      return "Writing elevation data..";
    case TextDumpKind::grass:
      return "Writing grass data...";
    case TextDumpKind::walls:
      return "Writing Wall data...";
  }
  return "";
}

const char* heading(TextDumpKind kind) {
  switch (kind) {
    case TextDumpKind::sections:
      return "Byteoffset position of walldatsubsets .";
    case TextDumpKind::grass:
      return "Ref#, At Start, At End, Surface type.";
    default:
      return "Refer to txt file for meaning of values.";
  }
}

}  // namespace

FormattedDump format_text_dump(TextDumpKind kind, uint16_t count, std::string_view text_file_name,
                               std::string_view track_file_name, const track::TrackImage& image) {
  DosTextWriter w;
  // At most 12 bytes a value field, and labels and line ends below 4 a word:
  // the buffer never grows.
  w.reserve(256 + track_file_name.size() + std::size_t{count} * 16);
  w.text("Quobrin version ");
  w.text(kVersion);
  w.line_end();
  w.text("Data ");
  w.text(text_file_name);
  w.text(" for ");
  w.text(track_file_name);
  w.text(". Release copy.");
  w.line_end();
  w.text(heading(kind));
  w.line_end();

  FormattedDump dump;
  dump.console_text = console_text(kind);
  switch (kind) {
    case TextDumpKind::header:
      indexed_rows(w, image.header.word.data(), std::min<std::size_t>(count, 17), true);
      break;
    case TextDumpKind::sections:
      indexed_rows(w, image.sections.data(), std::min<std::size_t>(count, image.sections.size()),
                   false);
      break;
    case TextDumpKind::elevation:
      labelled_rows(w, image.elevation, std::min<std::size_t>(count, image.elevation.size()), 8,
                    10);
      break;
    case TextDumpKind::grass:
      labelled_rows(w, image.grass, std::min<std::size_t>(count, image.grass.size()), 3, 3);
      break;
    case TextDumpKind::walls: {
      WallsWalk walk = walls_body(w, image, std::min<std::size_t>(count, image.walls.size()));
      dump.console_text.append(walk.header_passes, '.');
      dump.follows_sections = walk.follows_sections;
      break;
    }
  }
  dump.text = w.release();
  return dump;
}

DumpPlans dump_plans(const track::TrackCounts& counts) {
  return DumpPlans{{
      {TextDumpKind::header, track::kHeaderWords, "headrdat.txt"},
      {TextDumpKind::sections, counts.sections, "sctndat.txt"},
      {TextDumpKind::elevation, counts.elevation, "elevdat.txt"},
      {TextDumpKind::grass, counts.grass, "grassdat.txt"},
      {TextDumpKind::walls, counts.walls, "wallsdat.txt"},
  }};
}

}  // namespace decoder
