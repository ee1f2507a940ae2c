// The in-memory cores on the largest track the decoder can hold: decoding
// and formatting the five dumps, and parsing them and encoding the track.
// Reported as track words per second.
#include <benchmark/benchmark.h>

#include "decoder/text_dump.h"
#include "decoder/track_reader.h"
#include "encoder/track_encoder.h"
#include "tests/track_builder.h"

namespace {

const std::string& largest_track() {
  static const std::string track = testing_support::largest_track().bytes();
  return track;
}

double track_words() { return static_cast<double>(largest_track().size() / 4); }

encoder::DumpFiles format_all(const decoder::TrackReading& reading) {
  encoder::DumpFiles files;
  std::size_t k = 0;
  for (const decoder::DumpPlan& plan : decoder::dump_plans(reading.counts)) {
    files[k++] =
        decoder::format_text_dump(plan.kind, plan.count, plan.file_name, "big.trk", reading.image)
            .text;
  }
  return files;
}

void BM_DecodeAndFormat(benchmark::State& state) {
  for (auto _ : state) {
    decoder::TrackReading reading = decoder::read_track(largest_track(), "big.trk");
    encoder::DumpFiles files = format_all(reading);
    benchmark::DoNotOptimize(files);
  }
  state.counters["words/s"] =
      benchmark::Counter(track_words(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeAndFormat);

void BM_ParseAndEncode(benchmark::State& state) {
  const encoder::DumpFiles files = format_all(decoder::read_track(largest_track(), "big.trk"));
  for (auto _ : state) {
    encoder::Encoding encoding = encoder::encode_track(files);
    if (encoding.track.view() != largest_track()) state.SkipWithError("round trip differs");
    benchmark::DoNotOptimize(encoding);
  }
  state.counters["words/s"] =
      benchmark::Counter(track_words(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseAndEncode);

}  // namespace

BENCHMARK_MAIN();
