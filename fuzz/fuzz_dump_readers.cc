// Any five texts (split at NUL bytes) as the text dumps: through the readers
// and their checks of row labels, skipped lines, leftovers, track names and
// the range of numbers, to track bytes, with and without --recompute. A set
// of dumps that encodes without error gives a track that the decoder reads,
// whose dumps encode to the same bytes, and when the decoder reads that
// track without a warning, its own dumps encode without a warning. Every
// warning and the failure reach the console as their diagnostics. From any
// place in any text, the fast paths of number reading read what the general
// reader reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decoder/track_reader.h"
#include "encoder/dump_text.h"
#include "encoder/track_encoder.h"
#include "tests/dump_set.h"

namespace {

bool warns(const std::string& console) {
  return console.find("WARNING") != std::string::npos;
}

// The decoder's dumps of `track`, which it has read and whose walls follow
// the table, encode back to it, and without a warning when the decoder gave
// none.
void expect_dumps_rebuild(const decoder::TrackReading& reading,
                          const testing_support::DumpSet& dumps, std::string_view track) {
  encoder::Encoding again = encoder::encode_track(dumps.files);
  if (again.report.failure() || again.track.view() != track) std::abort();
  if (!warns(reading.report.console()) && warns(again.report.console())) std::abort();
}

// Every warning reaches the console as its diagnostic's console line, in
// order, and the failure is the last diagnostic's.
void expect_one_route(const platform::Report& report) {
  const std::string console = report.console();
  const std::vector<platform::Diagnostic> diagnostics = report.diagnostics();
  const std::optional<std::string> failure = report.failure();
  std::string warned;
  for (std::size_t start = 0; start < console.size();) {
    const std::size_t end = console.find('\n', start);
    if (console.compare(start, 9, "WARNING: ") == 0) {
      warned.append(console, start, end - start + 1);
    }
    start = end == std::string::npos ? console.size() : end + 1;
  }
  std::string listed;
  for (const platform::Diagnostic& d : diagnostics) {
    if (d.severity == platform::Severity::warning) listed += platform::console_line(d);
  }
  if (warned != listed) std::abort();
  if (failure && (diagnostics.empty() || platform::console_line(diagnostics.back()) != *failure)) {
    std::abort();
  }
}

// From every place a number may be read in `file`, the fast paths read what
// the general reader reads: the same word and the same end (the general
// reader also passes over the carriage returns after a number, which more
// digits might follow), or the same failure at the same place (its message compared for the first
// few, each of which counts the lines anew). A failure is stepped over by one byte.
const char* past_returns(const char* p) {
  while (*p == '\r') ++p;
  return p;
}

void expect_fast_paths_agree(const platform::Bytes& file) {
  encoder::DumpText fast("t.txt", file);
  encoder::DumpText general("t.txt", file);
  for (int messages = 16; fast.position() != fast.end();) {
    int32_t by_fast = 0;
    int32_t by_general = 0;
    const bool read = fast.read_dump_number(by_fast);
    if (general.read_dump_number_generally(by_general) != read ||
        past_returns(fast.position()) != past_returns(general.position()) ||
        (read && by_fast != by_general)) {
      std::abort();
    }
    if (!read) {
      if (messages-- > 0 && fast.failure().text != general.failure().text) {
        std::abort();
      }
      if (fast.position() == fast.end()) break;
      fast.skip_to(fast.position() + 1);
      general.skip_to(general.position() + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  encoder::DumpFiles dumps;  // dumps after the last text are missing
  for (std::size_t k = 0; k < dumps.size(); ++k) {
    const std::size_t cut = k + 1 < dumps.size() ? input.find('\0') : std::string_view::npos;
    dumps[k] = platform::Bytes(input.substr(0, cut));
    if (cut == std::string_view::npos) break;
    input.remove_prefix(cut + 1);
  }
  for (const platform::FileRead& file : dumps) {
    if (file) expect_fast_paths_agree(*file);
  }

  // dravolt never writes a track that quobrin refuses.
  encoder::Encoding first = encoder::encode_track(dumps);
  expect_one_route(first.report);
  if (!first.report.failure()) {
    decoder::TrackReading reading = decoder::read_track(first.track.view(), "fuzz.trk");
    if (reading.report.failure()) std::abort();
    const testing_support::DumpSet again = testing_support::format_dumps(reading.image, "fuzz.trk");
    if (again.follows_sections) expect_dumps_rebuild(reading, again, first.track.view());
  }

  // With --recompute the track decodes too, with walls that follow the
  // table; its dumps encode back to it.
  encoder::EncodeOptions options;
  options.recompute = true;
  encoder::Encoding rebuilt = encoder::encode_track(dumps, options);
  expect_one_route(rebuilt.report);
  if (rebuilt.report.failure()) return 0;
  decoder::TrackReading reading = decoder::read_track(rebuilt.track.view(), "fuzz.trk");
  if (reading.report.failure()) std::abort();
  const testing_support::DumpSet again = testing_support::format_dumps(reading.image, "fuzz.trk");
  if (!again.follows_sections) std::abort();
  expect_dumps_rebuild(reading, again, rebuilt.track.view());
  return 0;
}
