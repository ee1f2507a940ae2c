#include "encoder/track_encoder.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/formatted.h"
#include "encoder/dump_readers.h"
#include "encoder/edit_checks.h"
#include "track/dump_kinds.h"
#include "track/walls.h"

namespace encoder {
namespace {

using track::DumpKind;

int at_least_zero(int n) {
  return n > 0 ? n : 0;
}

using track::TableDifference;

// The trksectionptr entries that differ from the Wallsubsets as read.
std::vector<TableDifference> table_differences(const track::TrackImage& image) {
  return track::table_differences(track::walls_structure(image.walls, image.sections),
                                  image.sections);
}

// Where a row of headrdat.txt or sctndat.txt was read: its dump's name as
// the messages show it, and the line of row `row`.
struct RowPlaces {
  const std::string& file;
  const DumpLines& lines;
  platform::Diagnostic at(std::size_t row, platform::Severity severity, std::string text) const {
    const int line = row < lines.rows.size() ? lines.rows[row] : 0;
    return {severity, file, line, std::move(text)};
  }
};

// Header word 6 and the table against the Wallsubsets as read, each at its
// line.
void warn_of_mismatches(const track::TrackImage& image, const RowPlaces& header,
                        const RowPlaces& table, platform::Report& report) {
  const std::size_t warnings = report.diagnostics().size();
  const int32_t word6 = image.header.walls_bytes();
  const int64_t held = 4 * static_cast<int64_t>(image.walls.size());
  if (held != word6) {
    report.warn(
        header.at(6, platform::Severity::warning,
                  platform::formatted("header word 6 is %d but the Wallsubsets hold %lld bytes.",
                                      word6, static_cast<long long>(held))));
  }
  const std::vector<TableDifference> differing = table_differences(image);
  for (std::size_t k = 0; k < differing.size() && k < 10; ++k) {
    const TableDifference& d = differing[k];
    report.warn(table.at(
        d.entry, platform::Severity::warning,
        platform::formatted("trksectionptr entry %zu is %d but Wallsubset %zu starts at byte %d.",
                            d.entry, d.stands, d.entry, d.offset)));
  }
  if (differing.size() > 10) {
    report.warn(
        {platform::Severity::warning,
         {},
         0,
         platform::formatted(differing.size() == 11 ? "%zu more trksectionptr entry differs."
                                                    : "%zu more trksectionptr entries differ.",
                             differing.size() - 10)});
  }
  if (report.diagnostics().size() > warnings) {
    report.warn(
        {platform::Severity::advice,
         {},
         0,
         "Run dravolt --recompute to compute header words 5 and 6 and the trksectionptr table from the text files."});
  }
}

// Sets header words 5 and 6 and the trksectionptr table to what was read,
// and says what changed.
std::string recompute(track::TrackImage& image) {
  std::string out;
  const int32_t lengths[] = {static_cast<int32_t>(4 * image.grass.size()),
                             static_cast<int32_t>(4 * image.walls.size())};
  for (int k = 0; k < 2; ++k) {
    int32_t& word = image.header.word[static_cast<std::size_t>(5 + k)];
    if (word == lengths[k]) continue;
    out += platform::formatted("Recomputed header word %d: %d -> %d.\n", 5 + k, word, lengths[k]);
    word = lengths[k];
  }
  const std::vector<TableDifference> differing = table_differences(image);
  for (const TableDifference& d : differing) image.sections[d.entry] = d.offset;
  if (!differing.empty()) {
    const TableDifference& first = differing.front();
    out += platform::formatted(
        differing.size() == 1
            ? "Recomputed %zu trksectionptr entry, entry %zu: %d -> %d.\n"
            : "Recomputed %zu trksectionptr entries, the first entry %zu: %d -> %d.\n",
        differing.size(), first.entry, first.stands, first.offset);
  }
  return out;
}

// A failure that the header's words decide, shown as "headrdat.txt: TEXT"
// with the folder the dumps are read from in front.
platform::Diagnostic header_failure(const std::string& folder, std::string text) {
  return {platform::Severity::failure, folder + track::dump_layout(DumpKind::header).file_name, 0,
          std::move(text)};
}

class Run {
 public:
  Run(const DumpLoader& load, const EncodeOptions& options, std::size_t memory_limit)
      : load_(load), options_(options), budget_(memory_limit) {}

  // The run's steps in order; the first that fails leaves its message.
  Encoding encode() {
    track::TrackImage& im = image_;
    if (!open(DumpKind::header) ||
        !read(read_header_dump(*text_, im.header, lines(DumpKind::header))))
      return finish();
    const track::EncoderCounts c = track::encoder_counts(im.header);
    if (!options_.recompute && !lengths_are_whole_words()) return finish();

    if ((!allocate(DumpKind::sections, c.sections, c.sections) || !open(DumpKind::sections) ||
         !read(read_section_dump(*text_, im.sections, lines(DumpKind::sections)))) &&
        !go_on()) {
      return finish();
    }
    if ((!elevation_rows_fill(c) ||
         !allocate(DumpKind::elevation, c.elevation, 8 * at_least_zero(c.elevation_rows)) ||
         !open(DumpKind::elevation) ||
         !read(read_elevation_dump(*text_, im.elevation, c.elevation_rows,
                                   lines(DumpKind::elevation)))) &&
        !go_on()) {
      return finish();
    }
    if ((options_.recompute ? !read_grass_to_end() : !read_grass(c)) && !go_on()) return finish();
    if ((options_.recompute ? !read_walls_to_end(c) : !read_walls(c)) && !go_on()) return finish();
    if (read_on_) return finish();
    if (!options_.recompute && !blocks_fill_header(c)) return finish();
    if (options_.recompute) {
      out_.report.say(recompute(im));
    } else {
      warn_of_mismatches(im, places(DumpKind::header), places(DumpKind::sections), out_.report);
    }
    out_.image = std::make_shared<const track::TrackImage>(std::move(im));
    return finish();
  }

 private:
  bool open(DumpKind kind) {
    const auto k = static_cast<std::size_t>(kind);
    const char* name = track::kDumps[k].file_name;
    const std::string path = options_.folder + name;
    text_.reset();  // the loader may reuse the last dump's bytes
    const platform::FileRead& file = load_(kind);
    if (!file) {
      out_.report.fail(file.message_or(platform::formatted(kCannotOpen, path.c_str())));
      return false;
    }
    out_.report.say(platform::formatted("Opening %s....OK.\n", name));
    if (auto warning = track_names_.check(name, file->view())) out_.report.warn(*warning);
    paths_[k] = path;
    text_.emplace(paths_[k], *file);
    for (auto check : {check_line_ends, check_end_mark}) {
      if (std::optional<platform::Diagnostic> failure = check(*text_)) {
        out_.report.fail(std::move(*failure));
        return false;
      }
    }
    return true;
  }

  bool read_grass(const track::EncoderCounts& c) {
    return allocate(DumpKind::grass, c.grass, 3 * at_least_zero(c.grass_rows)) &&
           open(DumpKind::grass) &&
           read(read_grass_dump(*text_, image_.grass, c.grass_rows, grass_filled_,
                                lines(DumpKind::grass)));
  }

  // Only the walls words the reader stores are written out.
  bool read_walls(const track::EncoderCounts& c) {
    track::Words& walls = image_.walls;
    if (!allocate(DumpKind::walls, c.walls, c.walls) || !open(DumpKind::walls)) {
      return false;
    }
    out_.report.say("Writing NEWTRACK.trk File...\n");
    return read(read_walls_dump(*text_, c.sections, walls.size(), image_.header.walls_bytes(),
                                walls, lines(DumpKind::walls), image_.sections));
  }

  // The arrays are taken from the budget once their words are known.
  bool read_grass_to_end() {
    std::vector<int32_t> grass;
    if (!open(DumpKind::grass) ||
        !read(read_all_grass_rows(*text_, grass, track::kDecoderArrayLimit,
                                  lines(DumpKind::grass)))) {
      return false;
    }
    return take(DumpKind::grass, grass);
  }

  bool read_walls_to_end(const track::EncoderCounts& c) {
    if (!open(DumpKind::walls)) return false;
    out_.report.say("Writing NEWTRACK.trk File...\n");
    std::vector<int32_t> walls;
    if (!read(read_walls_dump(*text_, c.sections, track::kDecoderArrayLimit, std::nullopt, walls,
                              lines(DumpKind::walls)))) {
      return false;
    }
    return take(DumpKind::walls, walls);
  }

  bool take(DumpKind kind, const std::vector<int32_t>& words) {
    const int count = static_cast<int>(words.size());
    if (!allocate(kind, count, count)) return false;
    std::copy(words.begin(), words.end(), (image_.*track::dump_layout(kind).array).begin());
    return true;
  }

  // The warnings met while reading stand before the reader's failure, if any.
  bool read(platform::Report step) {
    for (const platform::Diagnostic& warning : text_->warnings()) out_.report.warn(warning);
    out_.report.add(std::move(step));
    return !out_.report.failed();
  }

  // With EncodeOptions::each_dump, a dump's failure is kept and the next
  // dump read; the run's failure is the first.
  bool go_on() {
    if (!options_.each_dump) return false;
    out_.report.read_on();
    read_on_ = true;
    return true;
  }

  Encoding finish() {
    if (read_on_) out_.report.end_reading_on();
    return std::move(out_);
  }

  // The lines of headrdat.txt's and sctndat.txt's rows are always noted:
  // the messages about header words and table entries stand at them.
  DumpLines* lines(DumpKind kind) {
    const auto k = static_cast<std::size_t>(kind);
    if (options_.note_lines) return &out_.lines[k];
    return kind == DumpKind::header || kind == DumpKind::sections ? &row_lines_[k] : nullptr;
  }
  RowPlaces places(DumpKind kind) { return {paths_[static_cast<std::size_t>(kind)], *lines(kind)}; }

  // Plain mode: quobrin refuses a track whose grass or walls length is not
  // whole words.
  bool lengths_are_whole_words() {
    for (int word : {5, 6}) {
      const int32_t length = image_.header.word[static_cast<std::size_t>(word)];
      if (length % 4 == 0) continue;
      out_.report.fail(
          places(DumpKind::header)
              .at(static_cast<std::size_t>(word), platform::Severity::failure,
                  platform::formatted(
                      "header word %d is %d, not a multiple of 4, and quobrin would refuse the track; make it a multiple of 4, or run dravolt --recompute to write the track with the lengths it holds.",
                      word, length)));
      return false;
    }
    return true;
  }

  // Plain mode: the grass rows and the Wallsubsets read must fill the blocks
  // that header words 5 and 6 describe, or quobrin would refuse the track.
  bool blocks_fill_header(const track::EncoderCounts& c) {
    const struct {
      int word;
      const char* what;
      std::size_t held;
      int due;
    } blocks[] = {{5, "grass rows", grass_filled_, c.grass},
                  {6, "Wallsubsets", image_.walls.size(), c.walls}};
    for (const auto& b : blocks) {
      if (b.held == static_cast<std::size_t>(b.due)) continue;
      out_.report.fail(
          places(DumpKind::header)
              .at(static_cast<std::size_t>(b.word), platform::Severity::failure,
                  platform::formatted(
                      "header word %d is %d but the %s hold %zu bytes; run dravolt --recompute to write the track with the lengths it holds.",
                      b.word, image_.header.word[static_cast<std::size_t>(b.word)], b.what,
                      4 * b.held)));
      return false;
    }
    return true;
  }

  // The rows the elevation reader reads and the elevation count are both
  // reduced to 16 bits, and may disagree: words no row fills would be zeros.
  bool elevation_rows_fill(const track::EncoderCounts& c) {
    const int filled = 8 * at_least_zero(c.elevation_rows);
    if (filled >= c.elevation) return true;
    out_.report.fail(header_failure(
        options_.folder,
        platform::formatted(
            "header words 3 and 4 give %d elevation words in 16 bits but %d rows of 8 to read; this track can not be rebuilt as it is.",
            c.elevation, filled / 8)));
    return false;
  }

  // `count` words, of which those from `filled` on are zeroed: `filled` is
  // how many words the array's reader will fill. A count reduced to 16 bits
  // may come out smaller, and then the array cannot serve.
  // A block beyond what the decoder reads into one array is refused, so that
  // no track is written that quobrin would refuse.
  bool allocate(DumpKind kind, int count, int filled) {
    track::Words& array = image_.*track::dump_layout(kind).array;
    if (filled <= count && budget_.reserve(array, count, track::kDecoderArrayLimit)) {
      array.resize(static_cast<std::size_t>(count));
      std::fill(array.begin() + filled, array.end(), 0);
      return true;
    }
    const track::DumpLayout& dump = track::dump_layout(kind);
    out_.report.fail(track::allocation_failure(dump, dump.encoder_failure, count));
    return false;
  }

  const DumpLoader& load_;
  const EncodeOptions& options_;
  track::ArrayBudget budget_;
  Encoding out_;
  std::array<std::string, 5> paths_;  // each dump's name in messages; DumpText keeps a view
  std::array<DumpLines, track::kDumpCount> row_lines_;  // headrdat.txt's, sctndat.txt's
  std::optional<DumpText> text_;
  TrackNames track_names_;
  track::TrackImage image_;
  std::size_t grass_filled_ = 0;  // grass words read in plain mode
  bool read_on_ = false;          // with each_dump, once a dump failed
};

}  // namespace

Encoding encode_track_image(const DumpLoader& load, const EncodeOptions& options,
                            std::size_t memory_limit) {
  return Run(load, options, memory_limit).encode();
}

Encoding encode_track(const DumpLoader& load, const EncodeOptions& options,
                      std::size_t memory_limit) {
  Encoding out = encode_track_image(load, options, memory_limit);
  if (out.image) out.track = track::track_bytes(*out.image);
  return out;
}

DumpLoader held(const DumpFiles& files) {
  return [&files](track::DumpKind kind) -> const platform::FileRead& {
    return files[static_cast<std::size_t>(kind)];
  };
}

Encoding encode_track(const DumpFiles& files, const EncodeOptions& options,
                      std::size_t memory_limit) {
  return encode_track(held(files), options, memory_limit);
}

}  // namespace encoder
