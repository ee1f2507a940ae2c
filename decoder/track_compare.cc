#include "decoder/track_compare.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "base/formatted.h"
#include "decoder/track_reader.h"
#include "track/dump_lines.h"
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

// Rows of `per_row` words, one line each from `first_line` on (a dump's
// first row by default).
Rows rows_of(std::span<const int32_t> words, std::size_t per_row,
             std::size_t first_line = track::row_line(0)) {
  Rows out;
  for (std::size_t k = 0; k < words.size(); k += per_row) {
    out.rows.push_back(words.subspan(k, std::min(per_row, words.size() - k)));
    out.lines.push_back(first_line + out.lines.size());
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
  const track::WallsLines lines = track::walls_lines(structure);
  Walls out;
  for (std::size_t k = 0; k < structure.subsets.size(); ++k) {
    const track::WallsubsetSpan& s = structure.subsets[k];
    Subset subset;
    subset.fixed = words.subspan(s.start, track::kWallsubsetFixedWords);
    subset.heading_line = lines.headings[k];
    subset.records = rows_of(words.subspan(s.start + track::kWallsubsetFixedWords,
                                           s.length - track::kWallsubsetFixedWords),
                             track::kWallRecordWords, track::record_line(subset.heading_line, 0));
    out.subsets.push_back(subset);
  }
  out.rest = rows_of(words.subspan(structure.covered()), track::kWallRecordWords, lines.rest);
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

  // The trksectionptr entries, compared in order: a run of three or more
  // entries that all moved by one amount (records added to a Wallsubset
  // move every later one) is one line, "sctndat.txt entries 6 to 1258:
  // each +40", at its first entry's lines.
  void entries(const Rows& old_rows, const Rows& new_rows) {
    constexpr track::DumpKind kSections = track::DumpKind::sections;
    const char* file = track::dump_layout(kSections).file_name;
    const std::size_t common = std::min(old_rows.rows.size(), new_rows.rows.size());
    auto moved = [&](std::size_t k) {
      return static_cast<uint32_t>(new_rows.rows[k][0]) -
             static_cast<uint32_t>(old_rows.rows[k][0]);
    };
    for (std::size_t k = 0; k < common;) {
      const uint32_t by = moved(k);
      std::size_t end = k + 1;
      while (end < common && moved(end) == by) ++end;
      if (by == 0) {
        k = end;
        continue;
      }
      if (end - k >= 3) {
        add(kSections, old_rows.lines[k], new_rows.lines[k],
            formatted("%s entries %zu to %zu: each %+d", file, k, end - 1,
                      static_cast<int32_t>(by)));
        k = end;
        continue;
      }
      for (; k < end; ++k) {
        add(kSections, old_rows.lines[k], new_rows.lines[k],
            formatted("%s entry %zu: %d -> %d", file, k, old_rows.rows[k][0], new_rows.rows[k][0]));
      }
    }
    const Rows old_rest = tail(old_rows, common);
    const Rows new_rest = tail(new_rows, common);
    rows(kSections, "entry", old_rest, new_rest, false, common, true);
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
        add(kWalls, track::fixed_word_line(a.heading_line, k + 1),
            track::fixed_word_line(b.heading_line, k + 1),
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
  // The rows from `from` on.
  static Rows tail(const Rows& r, std::size_t from) {
    Rows out;
    out.rows.assign(r.rows.begin() + static_cast<long>(from), r.rows.end());
    out.lines.assign(r.lines.begin() + static_cast<long>(from), r.lines.end());
    return out;
  }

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
    failure += after_track_name(input.track_file_name, *track.reading.report.failure());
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
  using track::DumpKind;
  auto rows_in = [](const track::DumpLayout& dump, const track::TrackImage& image) {
    return rows_of(track::dump_words(dump, image), static_cast<std::size_t>(dump.per_row));
  };
  // Header words 5 and 6 measure the grass and the walls: each follows the
  // data it measures, so that an edit shows before what follows from it.
  const track::DumpLayout& header_dump = track::dump_layout(DumpKind::header);
  std::vector<Difference> header;
  Differences(header).rows(DumpKind::header, header_dump.row_name, rows_in(header_dump, x),
                           rows_in(header_dump, y), false, 0, true);
  auto measuring = [&header](std::size_t word) {
    std::vector<Difference> taken;
    std::erase_if(header, [&](const Difference& h) {
      if (h.new_line != track::row_line(word)) return false;
      taken.push_back(h);
      return true;
    });
    return taken;
  };
  const std::vector<Difference> grass_length = measuring(5);
  const std::vector<Difference> walls_length = measuring(6);
  out.differences = std::move(header);
  Differences d(out.differences);
  for (const track::DumpLayout& dump : track::kRowDumps.subspan(1)) {
    if (dump.kind == DumpKind::sections) {
      d.entries(rows_in(dump, x), rows_in(dump, y));
    } else {
      // Only grass rows are looked for as added or removed.
      d.rows(dump.kind, dump.row_name, rows_in(dump, x), rows_in(dump, y),
             dump.kind == DumpKind::grass, 0, dump.per_row == 1);
    }
  }
  out.differences.insert(out.differences.end(), grass_length.begin(), grass_length.end());
  d.walls(walls_of(x), walls_of(y));
  out.differences.insert(out.differences.end(), walls_length.begin(), walls_length.end());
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

std::string comparison_text(const TrackComparison& comparison, bool all) {
  if (comparison.failure) return *comparison.failure;
  std::string text;
  const std::size_t shown = all ? comparison.differences.size()
                                : std::min(comparison.differences.size(), kMostDifferenceLines);
  for (std::size_t k = 0; k < shown; ++k) text += comparison.differences[k].text + "\n";
  const std::size_t rest = comparison.differences.size() - shown;
  if (rest > 0) {
    text += platform::formatted(rest == 1 ? "%zu more difference, %zu in all; --all shows it.\n"
                                          : "%zu more differences, %zu in all; --all shows them.\n",
                                rest, comparison.differences.size());
  }
  return text;
}

}  // namespace decoder
