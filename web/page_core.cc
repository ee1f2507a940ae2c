// The three programs' runs for the web page: the same run cores on the bytes
// the page hands over, so the page shows the programs' console text and
// offers as downloads the files they would write.
//
// Every call returns a Run that the page reads output by output and then frees.

#include "web/page_core.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_read.h"
#include "base/report.h"
#include "decoder/decode.h"
#include "decoder/text_dump.h"
#include "decoder/track_compare.h"
#include "decoder/track_reader.h"
#include "encoder/encode.h"
#include "patcher/patch_block.h"
#include "patcher/patch_run.h"
#include "track/dump_kinds.h"
#include "track/dump_lines.h"
#include "track/walls.h"

struct Run {
  int status = 0;                  // the program's exit status
  std::string console;             // what it prints ("\n" line ends)
  std::vector<std::string> files;  // what it writes, in the order it writes them
  std::string diagnostics;         // its messages, as page_diagnostics gives them
};

namespace {

// The lists the page reads back (web/cores.js reads them with `entries`):
// each field ended by a 0x1F byte, each entry by a 0x1E byte. A text field
// may hold a line end.
class WireList {
 public:
  WireList& field(std::string_view text) {
    text_ += text;
    text_ += '\x1f';
    return *this;
  }
  template <std::integral N>
  WireList& field(N number) {
    return field(std::to_string(number));
  }
  void end_entry() { text_ += '\x1e'; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

const char* severity_name(platform::Severity severity) {
  switch (severity) {
    case platform::Severity::note:
      return "note";
    case platform::Severity::warning:
      return "warning";
    case platform::Severity::failure:
      return "failure";
    case platform::Severity::progress:
    case platform::Severity::advice:
      break;
  }
  return "failure";
}

Run* finished(const platform::RunOutcome& outcome, bool created = false) {
  Run* run = new Run;
  run->status = outcome.report.failed() ? 1 : 0;
  run->console = platform::console_text(outcome, created);
  WireList list;
  for (const platform::Diagnostic& diagnostic : platform::run_diagnostics(outcome, created)) {
    if (diagnostic.severity == platform::Severity::advice) continue;  // the console's alone
    list.field(diagnostic.file).field(diagnostic.line);
    list.field(severity_name(diagnostic.severity)).field(diagnostic.text);
    list.end_entry();
  }
  run->diagnostics = list.take();
  for (const platform::OutputFile& file : outcome.files) {
    run->files.emplace_back(platform::whole_bytes(file).view());
  }
  return run;
}

std::string_view bytes(const char* data, std::size_t size) {
  return data == nullptr ? std::string_view() : std::string_view(data, size);
}

encoder::EncodeOptions encode_options(int options) {
  return {.recompute = (options & kPageRecompute) != 0, .strict = (options & kPageStrict) != 0};
}

decoder::DecodeInput decode_input(const char* track, std::size_t size, const char* track_name,
                                  double file_length = -1) {
  decoder::DecodeInput input = decoder::input_in_memory(track_name, bytes(track, size));
  if (file_length >= 0) input.file_length = static_cast<int64_t>(file_length);
  return input;
}

encoder::DumpFiles dump_files(const char* const* dumps, const std::size_t* sizes) {
  encoder::DumpFiles files;
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (dumps[k] == nullptr) continue;
    files[k] = platform::file_bytes(track::kDumps[k].file_name, bytes(dumps[k], sizes[k]),
                                    encoder::kLongestDump, platform::Beyond::refused);
  }
  return files;
}

// The index of the dump named `file` in the cores' order; -1 for none.
int dump_index(std::string_view file) {
  for (std::size_t k = 0; k < track::kDumps.size(); ++k) {
    if (file == track::kDumps[k].file_name) return static_cast<int>(k);
  }
  return -1;
}

// The words of section s in `words`, `per_section` to a section.
std::span<const int32_t> section_words(const track::Words& words, std::size_t s,
                                       std::size_t per_section) {
  const std::size_t start = std::min(words.size(), s * per_section);
  return std::span<const int32_t>(words).subspan(start,
                                                 std::min(per_section, words.size() - start));
}

// The strip's entries of page_sections, their lines where quobrin writes
// them.
std::string section_list(const track::TrackImage& image, const track::TrackImage* base) {
  const track::WallsStructure walls = track::walls_structure(image.walls, image.sections);
  const track::WallsStructure base_walls =
      base ? track::walls_structure(base->walls, base->sections) : track::WallsStructure{};
  const std::vector<std::size_t> walls_lines = track::walls_lines(walls).headings;
  const std::size_t sections = image.sections.size();
  const std::size_t rows = image.elevation.size() / track::kElevationRowWords;
  const std::size_t rows_per_section =
      sections == 0 ? 0 : std::max<std::size_t>(1, rows / sections);
  const std::size_t row_words = rows_per_section * track::kElevationRowWords;
  WireList list;
  for (std::size_t s = 0; s < sections; ++s) {
    std::size_t records = 0;
    std::size_t line = 0;
    std::span<const int32_t> subset;
    if (s < walls.subsets.size()) {
      const track::WallsubsetSpan& span = walls.subsets[s];
      records = (span.length - track::kWallsubsetFixedWords) / track::kWallRecordWords;
      line = walls_lines[s];
      subset = std::span<const int32_t>(image.walls).subspan(span.start, span.length);
    }
    const std::size_t elevation_line =
        s * rows_per_section < rows ? track::row_line(s * rows_per_section) : 0;
    bool edited = false;
    if (base != nullptr) {
      std::span<const int32_t> before;
      if (s < base_walls.subsets.size()) {
        before = std::span<const int32_t>(base->walls)
                     .subspan(base_walls.subsets[s].start, base_walls.subsets[s].length);
      }
      const std::span<const int32_t> rows_now = section_words(image.elevation, s, row_words);
      const std::span<const int32_t> rows_before = section_words(base->elevation, s, row_words);
      const auto same = [](std::span<const int32_t> a, std::span<const int32_t> b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
      };
      edited = !same(subset, before) || !same(rows_now, rows_before) || s >= base->sections.size();
    }
    // Each entry names the dumps its lines are in, so that the page spells
    // no dump's name.
    list.field(records).field(line).field(elevation_line).field(edited ? 1 : 0);
    list.field(static_cast<int>(track::DumpKind::walls));
    list.field(static_cast<int>(track::DumpKind::elevation));
    list.end_entry();
  }
  return list.take();
}

// For each dump, where the readers read what quobrin writes on each line of
// the dumps of `image`, the track they were read into: entry L - 1 is the
// line of the user's dump for quobrin's line L, 0 where nothing was noted.
std::array<std::vector<int>, track::kDumpCount> read_lines(
    const track::TrackImage& image,
    const std::array<encoder::DumpLines, track::kDumpCount>& lines) {
  std::array<std::vector<int>, track::kDumpCount> out;
  const auto note = [&out](track::DumpKind kind, std::size_t line, int read) {
    std::vector<int>& map = out[static_cast<std::size_t>(kind)];
    if (map.size() < line) map.resize(line);
    if (map[line - 1] == 0) map[line - 1] = read;  // a line's first item
  };
  for (const track::DumpLayout& dump : track::kRowDumps) {
    const std::vector<int>& rows = lines[static_cast<std::size_t>(dump.kind)].rows;
    for (std::size_t k = 0; k < rows.size(); ++k) note(dump.kind, track::row_line(k), rows[k]);
  }
  constexpr track::DumpKind kWalls = track::DumpKind::walls;
  const encoder::DumpLines& walls = lines[static_cast<std::size_t>(kWalls)];
  const track::WallsStructure structure = track::walls_structure(image.walls, image.sections);
  const std::vector<std::size_t> headings = track::walls_lines(structure).headings;
  constexpr auto kFixed = static_cast<std::size_t>(track::kWallsubsetFixedWords);
  for (std::size_t s = 0; s < headings.size() && s < walls.rows.size(); ++s) {
    note(kWalls, headings[s], walls.rows[s]);
    for (std::size_t w = 0; w < kFixed && kFixed * s + w < walls.words.size(); ++w) {
      note(kWalls, track::fixed_word_line(headings[s], w + 1), walls.words[kFixed * s + w]);
    }
    if (s >= walls.first.size()) continue;
    const std::size_t records = (structure.subsets[s].length - kFixed) / track::kWallRecordWords;
    for (std::size_t r = 0; r < records && walls.first[s] + r < walls.records.size(); ++r) {
      note(kWalls, track::record_line(headings[s], r), walls.records[walls.first[s] + r]);
    }
  }
  return out;
}

// The map of read_lines, an entry a dump.
std::string line_list(const std::array<std::vector<int>, track::kDumpCount>& map) {
  WireList list;
  for (const std::vector<int>& lines : map) {
    for (const int line : lines) list.field(line);
    list.end_entry();
  }
  return list.take();
}

}  // namespace

extern "C" {

// quobrin TRACK: the console text and the five dumps.
Run* page_decode(const char* track, std::size_t size, const char* track_name, double file_length) {
  return finished(decoder::decode_run(decode_input(track, size, track_name, file_length)));
}

// How much of a track file the decoder reads: the page reads no more of the
// user's file, so that a large one never grows the module's memory.
std::size_t page_most_bytes_read() {
  return decoder::kMostBytesRead;
}

// quobrin --compare OLD NEW: the status as cmp gives it, the console text,
// and in output 1 each difference as its dump's index (-1 for the bytes
// after the walls data), its line in OLD's dump and in NEW's (0 when not
// there) and its text (see WireList).
Run* page_compare(const char* old_track, std::size_t old_size, const char* old_name,
                  const char* new_track, std::size_t new_size, const char* new_name,
                  double old_length, double new_length) {
  const decoder::TrackComparison comparison =
      decoder::compare_tracks(decode_input(old_track, old_size, old_name, old_length),
                              decode_input(new_track, new_size, new_name, new_length));
  Run* run = new Run;
  run->status = comparison.status();
  run->console = decoder::comparison_text(comparison);
  WireList list;
  for (const decoder::Difference& difference : comparison.differences) {
    const int dump = difference.dump ? static_cast<int>(*difference.dump) : -1;
    list.field(dump).field(difference.old_line).field(difference.new_line).field(difference.text);
    list.end_entry();
  }
  run->files.push_back(list.take());
  return run;
}

// dravolt on five dumps (a null dump is one that is missing), with
// the options `options` holds (page_core.h): the console text and
// newtrack.trk, then, once it is written, for each line of the dumps quobrin
// would write for it the line of the given dump where that was read (0 for
// none), an entry a dump (see WireList).
Run* page_encode(const char* const* dumps, const std::size_t* sizes, int options) {
  encoder::EncodeOptions noted = encode_options(options);
  noted.note_lines = true;
  encoder::Encoding kept;
  Run* run = finished(encoder::encode_run(dump_files(dumps, sizes), noted, kept));
  if (!run->files.empty()) run->files.push_back(line_list(read_lines(*kept.image, kept.lines)));
  return run;
}

// dravolt's reading of five dumps, as page_encode takes them, for the live
// check, which goes on past a dump that fails to the next (the first
// failure of each dump): output 1 lists its notes, warnings and failures in
// the order met,
// each as the dump's index (-1 when it names none), its line (0 when it
// names none), "note", "warning" or "failure" and its text (see WireList).
Run* page_check(const char* const* dumps, const std::size_t* sizes, int options) {
  encoder::EncodeOptions each = encode_options(options);
  each.each_dump = true;
  const platform::RunOutcome outcome = encoder::encode_run(dump_files(dumps, sizes), each);
  Run* run = new Run;
  run->status = outcome.report.failed() ? 1 : 0;
  WireList list;
  for (const platform::Diagnostic& diagnostic : outcome.report.diagnostics()) {
    // Advice is for the console; the page lists notes, warnings and failures.
    if (diagnostic.severity == platform::Severity::advice) continue;
    list.field(dump_index(diagnostic.file)).field(diagnostic.line);
    list.field(severity_name(diagnostic.severity)).field(diagnostic.text);
    list.end_entry();
  }
  run->files.push_back(list.take());
  return run;
}

// The track strip: for each section of TRACK, its Wallsubset's record
// count, the line of its Wallsubset# line in wallsdat.txt and of its first
// elevation row in elevdat.txt as quobrin writes them (0 when it has none),
// and 1 when its Wallsubset or its elevation rows differ from BASE's (null
// for none), else 0 (see WireList). Nothing for a track that can not be
// read.
Run* page_sections(const char* track, std::size_t size, const char* base, std::size_t base_size) {
  Run* run = new Run;
  const decoder::TrackReading reading =
      decoder::read_track_input(decode_input(track, size, "newtrack.trk"));
  run->status = reading.report.failed() ? 1 : 0;
  std::string list;
  if (!reading.report.failed()) {
    std::optional<decoder::TrackReading> before;
    if (base != nullptr)
      before = decoder::read_track_input(decode_input(base, base_size, "base.trk"));
    const bool compared = before && !before->report.failed();
    list = section_list(reading.image, compared ? &before->image : nullptr);
  }
  run->files.push_back(std::move(list));
  return run;
}

// How many dumps a track has, and the name of dump k (from 0) in the cores'
// order.
int page_dump_count() {
  return static_cast<int>(track::kDumpCount);
}
const char* page_dump_name(int k) {
  return track::kDumps[static_cast<std::size_t>(k)].file_name;
}

// What dump k holds, for the page's tabs.
const char* page_dump_about(int k) {
  return track::kDumps[static_cast<std::size_t>(k)].about;
}

// tavmerk with HEADER.TXT (null when there is none) and the packed file to
// patch (null when there is none, as for a missing file): the console text,
// the patched file and the name HEADER.TXT gives it. The page does not look
// for PFLAVOR.EXE.
Run* page_patch(const char* header, std::size_t header_size, const char* packed,
                std::size_t packed_size) {
  patcher::PatchInput input;
  input.check_tool = false;
  if (header != nullptr) {
    input.header_txt = platform::file_bytes("HEADER.TXT", bytes(header, header_size),
                                            patcher::kLongestHeaderText, platform::Beyond::refused);
  }
  const platform::RunOutcome outcome = patcher::patch_run(input);
  Run* run = finished(outcome, packed == nullptr);
  if (outcome.files.empty()) return run;
  // The 28 bytes go over the start of the packed file, which keeps the rest.
  const std::string_view rest = bytes(packed, packed_size);
  if (rest.size() > run->files[0].size()) run->files[0] += rest.substr(run->files[0].size());
  run->files.push_back(outcome.files[0].name);
  return run;
}

int page_options(int recompute, int strict) {
  return (recompute != 0 ? kPageRecompute : 0) | (strict != 0 ? kPageStrict : 0);
}

int page_status(const Run* run) {
  return run->status;
}

// Output 0 is the console text, output k the k-th file; the size of one that
// does not exist is 0.
const char* page_output(const Run* run, int output) {
  if (output == 0) return run->console.data();
  const auto k = static_cast<std::size_t>(output - 1);
  return k < run->files.size() ? run->files[k].data() : nullptr;
}
std::size_t page_output_size(const Run* run, int output) {
  if (output == 0) return run->console.size();
  const auto k = static_cast<std::size_t>(output - 1);
  return k < run->files.size() ? run->files[k].size() : 0;
}

// The notes, warnings and failure of a run of quobrin, dravolt or tavmerk
// in the order met, each as the file it names (empty for none), its line (0
// for none), "note", "warning" or "failure" and its text, fields and entries
// ended as page_check's.
const char* page_diagnostics(const Run* run) {
  return run->diagnostics.data();
}
std::size_t page_diagnostics_size(const Run* run) {
  return run->diagnostics.size();
}

void page_free(Run* run) {
  delete run;
}

}  // extern "C"
