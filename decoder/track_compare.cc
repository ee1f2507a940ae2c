#include "decoder/track_compare.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "base/formatted.h"
#include "decoder/text_dump.h"
#include "decoder/track_reader.h"
#include "track/walls.h"

namespace decoder {
namespace {

using Row = std::span<const int32_t>;
using platform::formatted;

// A dump's rows, each with its line in the dump.
struct Rows {
  std::vector<Row> rows;
  std::vector<std::size_t> lines;
};

// Rows of `per_row` words from line 4 on, one line each.
Rows rows_of(std::span<const int32_t> words, std::size_t per_row) {
  Rows out;
  for (std::size_t k = 0; k < words.size(); k += per_row) {
    out.rows.push_back(words.subspan(k, std::min(per_row, words.size() - k)));
    out.lines.push_back(track::kDumpHeadingLines + 1 + out.lines.size());
  }
  return out;
}

// A Wallsubset as wallsdat.txt shows it: an empty line, its heading, three
// lines of its 13 words, then a line per record.
struct Subset {
  Row fixed;
  Rows records;
  std::size_t heading_line;
};

struct Walls {
  std::vector<Subset> subsets;
  Rows rest;  // the words that fill no whole Wallsubset, five to a line
};

Walls walls_of(const track::TrackImage& image) {
  const std::span<const int32_t> words = image.walls;
  const track::WallsStructure structure = track::walls_structure(words, image.sections);
  Walls out;
  std::size_t line = track::kDumpHeadingLines + 1;
  for (const track::WallsubsetSpan& s : structure.subsets) {
    Subset subset;
    subset.fixed = words.subspan(s.start, track::kWallsubsetFixedWords);
    subset.heading_line = line + 1;
    subset.records = rows_of(words.subspan(s.start + track::kWallsubsetFixedWords,
                                           s.length - track::kWallsubsetFixedWords),
                             track::kWallRecordWords);
    for (std::size_t& l : subset.records.lines) l += line + 1;
    line += 5 + subset.records.rows.size();
    out.subsets.push_back(subset);
  }
  out.rest = rows_of(words.subspan(structure.covered()), track::kWallRecordWords);
  for (std::size_t& l : out.rest.lines) l += line - (track::kDumpHeadingLines + 1);
  return out;
}

std::string values(Row row) {
  std::string text;
  for (int32_t v : row) text += (text.empty() ? "" : " ") + std::to_string(v);
  return text;
}

std::size_t values_differing(Row a, Row b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  std::size_t n = 0;
  for (std::size_t k = 0; k < a.size(); ++k) n += a[k] != b[k];
  return n;
}

// One step of an alignment: a pair of rows, or a row of one side only.
struct Step {
  std::optional<std::size_t> old_row;
  std::optional<std::size_t> new_row;
};

// Beyond this many cells the search for added rows gives way to rows
// added or removed at the end: it would take too long for what it shows.
constexpr std::size_t kMostAlignmentCells = std::size_t{1} << 24;

// The rows of `shorter` in order, paired with as many of `longer`, and the
// others of `longer` alone, where the pairs differ in the fewest values.
// The alignment has exactly the rows the counts differ by alone: rows of
// equal counts are paired in order.
std::vector<Step> align_longer(const std::vector<Row>& shorter, const std::vector<Row>& longer,
                               bool search) {
  const std::size_t n = shorter.size();
  const std::size_t extra = longer.size() - n;
  std::vector<Step> steps;
  if (!search || extra == 0 || (n + 1) * (extra + 1) > kMostAlignmentCells) {
    for (std::size_t k = 0; k < longer.size(); ++k) {
      steps.push_back({k < n ? std::optional(k) : std::nullopt, k});
    }
    return steps;
  }
  // cost[d]: the fewest differing values with i rows of `shorter` and d of
  // the extra rows placed; alone[i][d]: the last step placed an extra row.
  std::vector<std::size_t> cost(extra + 1);
  std::vector<std::vector<bool>> alone(n + 1, std::vector<bool>(extra + 1));
  for (std::size_t d = 1; d <= extra; ++d) alone[0][d] = true;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t d = 0; d <= extra; ++d) {
      const std::size_t paired = cost[d] + values_differing(shorter[i - 1], longer[i - 1 + d]);
      // On a tie the extra row goes later: a row appended after its copy is the new one.
      if (d > 0 && cost[d - 1] <= paired) {
        cost[d] = cost[d - 1];
        alone[i][d] = true;
      } else {
        cost[d] = paired;
      }
    }
  }
  for (std::size_t i = n, d = extra; i > 0 || d > 0;) {
    if (alone[i][d]) {
      --d;
      steps.push_back({std::nullopt, i + d});
    } else {
      --i;
      steps.push_back({i, i + d});
    }
  }
  std::reverse(steps.begin(), steps.end());
  return steps;
}

std::vector<Step> align(const std::vector<Row>& old_rows, const std::vector<Row>& new_rows,
                        bool search) {
  if (old_rows.size() <= new_rows.size()) return align_longer(old_rows, new_rows, search);
  std::vector<Step> steps = align_longer(new_rows, old_rows, search);
  for (Step& s : steps) std::swap(s.old_row, s.new_row);
  return steps;
}

class Differences {
 public:
  explicit Differences(std::vector<Difference>& out) : out_(out) {}

  void add(std::optional<track::DumpKind> dump, std::size_t old_line, std::size_t new_line,
           std::string text) {
    out_.push_back({dump, old_line, new_line, std::move(text)});
  }

  // Rows compared along an alignment (`search`: the added or removed rows
  // looked for): "<what> <label>: a -> b" for rows of one value, "<what>
  // <label> value <k>: a -> b" for others, and "<what> <label> added: ..."
  // or "removed: ...". `first` is the label of the first row.
  void rows(track::DumpKind dump, const std::string& what, const Rows& old_rows,
            const Rows& new_rows, bool search, std::size_t first, bool one_value) {
    const char* file = track::dump_layout(dump).file_name;
    auto added = [&](std::size_t line, std::size_t label, Row row) {
      add(dump, 0, line,
          formatted("%s %s %zu added: %s", file, what.c_str(), label, values(row).c_str()));
    };
    auto removed = [&](std::size_t line, std::size_t label, Row row) {
      add(dump, line, 0,
          formatted("%s %s %zu removed: %s", file, what.c_str(), label, values(row).c_str()));
    };
    for (const Step& s : align(old_rows.rows, new_rows.rows, search)) {
      if (!s.old_row) {
        added(new_rows.lines[*s.new_row], *s.new_row + first, new_rows.rows[*s.new_row]);
        continue;
      }
      if (!s.new_row) {
        removed(old_rows.lines[*s.old_row], *s.old_row + first, old_rows.rows[*s.old_row]);
        continue;
      }
      const Row a = old_rows.rows[*s.old_row];
      const Row b = new_rows.rows[*s.new_row];
      const std::size_t old_line = old_rows.lines[*s.old_row];
      const std::size_t new_line = new_rows.lines[*s.new_row];
      const std::size_t label = *s.new_row + first;
      if (a.size() != b.size()) {  // a short last row against a whole one
        removed(old_line, *s.old_row + first, a);
        added(new_line, label, b);
        continue;
      }
      for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k] == b[k]) continue;
        add(dump, old_line, new_line,
            one_value ? formatted("%s %s %zu: %d -> %d", file, what.c_str(), label, a[k], b[k])
                      : formatted("%s %s %zu value %zu: %d -> %d", file, what.c_str(), label, k + 1,
                                  a[k], b[k]));
      }
    }
  }

  void walls(const Walls& old_walls, const Walls& new_walls) {
    constexpr track::DumpKind kWalls = track::DumpKind::walls;
    const char* file = track::dump_layout(kWalls).file_name;
    const std::size_t common = std::min(old_walls.subsets.size(), new_walls.subsets.size());
    for (std::size_t s = 0; s < common; ++s) {
      const Subset& a = old_walls.subsets[s];
      const Subset& b = new_walls.subsets[s];
      for (std::size_t k = 0; k < a.fixed.size(); ++k) {
        if (a.fixed[k] == b.fixed[k]) continue;
        add(kWalls, fixed_word_line(a.heading_line, k + 1), fixed_word_line(b.heading_line, k + 1),
            formatted("%s Wallsubset %zu word %zu: %d -> %d", file, s, k + 1, a.fixed[k],
                      b.fixed[k]));
      }
      rows(kWalls, formatted("Wallsubset %zu record", s), a.records, b.records, true, 1, false);
    }
    for (std::size_t s = common; s < old_walls.subsets.size(); ++s) {
      add(kWalls, old_walls.subsets[s].heading_line, 0,
          formatted("%s Wallsubset %zu removed: %s", file, s,
                    subset_values(old_walls.subsets[s]).c_str()));
    }
    for (std::size_t s = common; s < new_walls.subsets.size(); ++s) {
      add(kWalls, 0, new_walls.subsets[s].heading_line,
          formatted("%s Wallsubset %zu added: %s", file, s,
                    subset_values(new_walls.subsets[s]).c_str()));
    }
    words_after(old_walls.rest, new_walls.rest);
  }

 private:
  static std::string subset_values(const Subset& s) {
    std::string text = values(s.fixed);
    for (Row r : s.records.rows) text += " " + values(r);
    return text;
  }

  // The words after the whole Wallsubsets, counted from 1, in order.
  void words_after(const Rows& old_rest, const Rows& new_rest) {
    constexpr track::DumpKind kWalls = track::DumpKind::walls;
    const char* file = track::dump_layout(kWalls).file_name;
    auto word_at = [](const Rows& rest, std::size_t k) { return rest.rows[k / 5][k % 5]; };
    auto line_at = [](const Rows& rest, std::size_t k) { return rest.lines[k / 5]; };
    auto count = [](const Rows& rest) {
      return rest.rows.empty() ? 0 : 5 * (rest.rows.size() - 1) + rest.rows.back().size();
    };
    const std::size_t old_count = count(old_rest);
    const std::size_t new_count = count(new_rest);
    for (std::size_t k = 0; k < std::max(old_count, new_count); ++k) {
      if (k >= new_count) {
        add(kWalls, line_at(old_rest, k), 0,
            formatted("%s after the Wallsubsets word %zu removed: %d", file, k + 1,
                      word_at(old_rest, k)));
      } else if (k >= old_count) {
        add(kWalls, 0, line_at(new_rest, k),
            formatted("%s after the Wallsubsets word %zu added: %d", file, k + 1,
                      word_at(new_rest, k)));
      } else if (word_at(old_rest, k) != word_at(new_rest, k)) {
        add(kWalls, line_at(old_rest, k), line_at(new_rest, k),
            formatted("%s after the Wallsubsets word %zu: %d -> %d", file, k + 1,
                      word_at(old_rest, k), word_at(new_rest, k)));
      }
    }
  }

  std::vector<Difference>& out_;
};

// A track as the compare reads it: its image, and the bytes after its walls
// data as far as they were read, with their count.
struct ReadTrack {
  TrackReading reading;
  std::string_view after_walls;
  int64_t after_walls_count = 0;
};

std::optional<ReadTrack> read_for_compare(const DecodeInput& input, std::string& failure) {
  ReadTrack track{read_track_input(input), {}, 0};
  if (track.reading.report.failed()) {
    failure += after_track_name(input.track_file_name, *track.reading.report.failure);
    return std::nullopt;
  }
  const track::TrackImage& im = track.reading.image;
  const std::size_t end = 4 * (track::kHeaderWords + im.sections.size() + im.elevation.size() +
                               im.grass.size() + im.walls.size());
  const std::string_view bytes = input.file->view();
  track.after_walls = bytes.substr(std::min(end, bytes.size()));
  const int64_t length = input.file_length.value_or(static_cast<int64_t>(bytes.size()));
  track.after_walls_count = length - static_cast<int64_t>(end);
  return track;
}

}  // namespace

TrackComparison compare_tracks(const DecodeInput& old_track, const DecodeInput& new_track) {
  TrackComparison out;
  std::string failure;
  const std::optional<ReadTrack> a = read_for_compare(old_track, failure);
  const std::optional<ReadTrack> b = read_for_compare(new_track, failure);
  if (!a || !b) {
    out.failure = failure;
    return out;
  }
  const track::TrackImage& x = a->reading.image;
  const track::TrackImage& y = b->reading.image;
  Differences d(out.differences);
  using track::DumpKind;
  d.rows(DumpKind::header, "word", rows_of(x.header.word, 1), rows_of(y.header.word, 1), false, 0,
         true);
  d.rows(DumpKind::sections, "entry", rows_of(x.sections, 1), rows_of(y.sections, 1), false, 0,
         true);
  d.rows(DumpKind::elevation, "row", rows_of(x.elevation, track::kElevationRowWords),
         rows_of(y.elevation, track::kElevationRowWords), false, 0, false);
  d.rows(DumpKind::grass, "row", rows_of(x.grass, track::kGrassRecordWords),
         rows_of(y.grass, track::kGrassRecordWords), true, 0, false);
  d.walls(walls_of(x), walls_of(y));
  if (a->after_walls_count != b->after_walls_count) {
    d.add(std::nullopt, 0, 0,
          formatted("bytes after the walls data: %lld -> %lld",
                    static_cast<long long>(a->after_walls_count),
                    static_cast<long long>(b->after_walls_count)));
  } else if (a->after_walls != b->after_walls) {
    d.add(std::nullopt, 0, 0,
          formatted("bytes after the walls data: %lld, not the same",
                    static_cast<long long>(a->after_walls_count)));
  }
  return out;
}

std::string comparison_text(const TrackComparison& comparison) {
  if (comparison.failure) return *comparison.failure;
  std::string text;
  const std::size_t shown = std::min(comparison.differences.size(), kMostDifferenceLines);
  for (std::size_t k = 0; k < shown; ++k) text += comparison.differences[k].text + "\n";
  const std::size_t rest = comparison.differences.size() - shown;
  if (rest > 0) {
    text += platform::formatted(
        rest == 1 ? "%zu more difference, %zu in all.\n" : "%zu more differences, %zu in all.\n",
        rest, comparison.differences.size());
  }
  return text;
}

}  // namespace decoder
