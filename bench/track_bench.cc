// The in-memory cores on the two largest tracks the decoder can hold (all
// values positive; values over the whole 32-bit range, half negative):
// decoding and formatting the five dumps, and parsing them and encoding the
// track; quobrin --check's decode, rebuild and comparison of one track, and
// --compare's on two tracks that differ in an edit of every grass row.
// Reported as track words per second.
#include <benchmark/benchmark.h>

#include "decoder/track_compare.h"
#include "decoder/track_reader.h"
#include "encoder/track_encoder.h"
#include "quobrin/track_check.h"
#include "tests/dump_set.h"
#include "tests/track_builder.h"

namespace {

using testing_support::Values;

const std::string& track_of(Values values) {
  static const std::string positive = testing_support::largest_track(Values::positive).bytes();
  static const std::string mixed = testing_support::largest_track(Values::mixed_sign).bytes();
  return values == Values::positive ? positive : mixed;
}

void count_words(benchmark::State& state, const std::string& track) {
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(track.size() / 4),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DecodeAndFormat(benchmark::State& state, Values values) {
  const std::string& track = track_of(values);
  for (auto _ : state) {
    decoder::TrackReading reading = decoder::read_track(track, "big.trk");
    testing_support::DumpSet dumps = testing_support::format_dumps(reading.image, "big.trk");
    benchmark::DoNotOptimize(dumps);
  }
  count_words(state, track);
}

void BM_ParseAndEncode(benchmark::State& state, Values values) {
  const std::string& track = track_of(values);
  const encoder::DumpFiles files =
      testing_support::format_dumps(decoder::read_track(track, "big.trk").image).files;
  for (auto _ : state) {
    encoder::Encoding encoding = encoder::encode_track(files);
    if (encoding.track.view() != track) state.SkipWithError("round trip differs");
    benchmark::DoNotOptimize(encoding);
  }
  count_words(state, track);
}

void BM_CheckTrack(benchmark::State& state, Values values) {
  const decoder::DecodeInput input = decoder::input_in_memory("big.trk", track_of(values));
  for (auto _ : state) {
    decoder::TrackCheck check = decoder::check_track(input);
    if (check.verdict != decoder::CheckVerdict::clean) state.SkipWithError("not clean");
    benchmark::DoNotOptimize(check);
  }
  count_words(state, track_of(values));
}

void BM_CompareTracks(benchmark::State& state, Values values) {
  const decoder::DecodeInput old_track = decoder::input_in_memory("big.trk", track_of(values));
  testing_support::TrackBuilder edited = testing_support::largest_track(values);
  for (std::size_t k = 0; k < edited.grass_words().size(); k += 3) edited.grass_words()[k] ^= 1;
  const decoder::DecodeInput new_track = decoder::input_in_memory("big.trk", edited.bytes());
  for (auto _ : state) {
    decoder::TrackComparison comparison = decoder::compare_tracks(old_track, new_track);
    benchmark::DoNotOptimize(comparison);
  }
  count_words(state, track_of(values));
}

BENCHMARK_CAPTURE(BM_CheckTrack, positive, Values::positive);
BENCHMARK_CAPTURE(BM_CheckTrack, mixed_sign, Values::mixed_sign);
BENCHMARK_CAPTURE(BM_CompareTracks, positive, Values::positive);
BENCHMARK_CAPTURE(BM_CompareTracks, mixed_sign, Values::mixed_sign);
BENCHMARK_CAPTURE(BM_DecodeAndFormat, positive, Values::positive);
BENCHMARK_CAPTURE(BM_DecodeAndFormat, mixed_sign, Values::mixed_sign);
BENCHMARK_CAPTURE(BM_ParseAndEncode, positive, Values::positive);
BENCHMARK_CAPTURE(BM_ParseAndEncode, mixed_sign, Values::mixed_sign);

}  // namespace

BENCHMARK_MAIN();
