// The in-memory cores on the largest track the decoder can hold: decoding
// and formatting the five dumps, and parsing them and encoding the track.
// Reported as track words per second.
#include <benchmark/benchmark.h>

#include "decoder/track_reader.h"
#include "encoder/track_encoder.h"
#include "tests/dump_set.h"
#include "tests/track_builder.h"

namespace {

const std::string& largest_track() {
  static const std::string track = testing_support::largest_track().bytes();
  return track;
}

double track_words() {
  return static_cast<double>(largest_track().size() / 4);
}

void BM_DecodeAndFormat(benchmark::State& state) {
  for (auto _ : state) {
    decoder::TrackReading reading = decoder::read_track(largest_track(), "big.trk");
    testing_support::DumpSet dumps = testing_support::format_dumps(reading.image, "big.trk");
    benchmark::DoNotOptimize(dumps);
  }
  state.counters["words/s"] =
      benchmark::Counter(track_words(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeAndFormat);

void BM_ParseAndEncode(benchmark::State& state) {
  const encoder::DumpFiles files =
      testing_support::format_dumps(decoder::read_track(largest_track(), "big.trk").image).files;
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
