// Builds track files for tests, seeds and benchmarks from their numbers, so
// that no fixture is a hand-made binary blob. The builder keeps header words
// 4, 5 and 6 and the trksectionptr table consistent unless told otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "track/track_image.h"

namespace testing_support {

struct Wallsubset {
  std::vector<int32_t> fixed;                 // 13 words; word 12 is the record count
  std::vector<std::vector<int32_t>> records;  // 5 words each
};

// A Wallsubset with `records` records of five words from `first` upward,
// its first word `tag` and the other fixed words 0.
Wallsubset wallsubset(int32_t tag, int records, int32_t first = 1);

class TrackBuilder {
 public:
  TrackBuilder& widthtype(int32_t w);
  TrackBuilder& header_word(int index, int32_t value);  // any word, applied last
  TrackBuilder& section(Wallsubset subset);             // one section and its walls
  TrackBuilder& elevation(std::vector<int32_t> words);  // default: 1, 2, 3, ...
  TrackBuilder& grass(std::vector<int32_t> words);
  TrackBuilder& extra_walls(std::vector<int32_t> words);  // walls words after the subsets

  // The Wallsubsets and grass words given so far, for edits.
  std::vector<Wallsubset>& subsets() { return sections_; }
  std::vector<int32_t>& grass_words() { return grass_; }

  track::TrackImage image() const;
  std::string bytes() const;  // the track file

 private:
  int32_t widthtype_ = 1;
  std::vector<Wallsubset> sections_;
  std::vector<int32_t> elevation_;
  bool elevation_given_ = false;
  std::vector<int32_t> grass_;
  std::vector<int32_t> extra_walls_;
  std::vector<std::pair<int, int32_t>> overrides_;
};

// The bytes the four arrays of an image take together, from the
// trksectionptr table up to and including each one: the memory limit at
// which that array's allocation just fits.
std::array<std::size_t, 4> array_bytes_through(const track::TrackImage& image);

// Serialises an image exactly as it stands: header, table, arrays.
std::string track_file_bytes(const track::TrackImage& image);

// The worked example track of the decoder's documentation (examples/demo.trk).
TrackBuilder demo_track();

// What the decoder prints while it reads the worked example as demo.trk.
extern const std::string kDemoReading;

// The largest track whose every array the decoder can hold: 1,259 sections
// of Widthtype 1, 5,459 grass rows, Wallsubsets of 13 words. Its values are
// all positive, or spread over the whole 32-bit range, half negative.
enum class Values { positive, mixed_sign };
TrackBuilder largest_track(Values values = Values::positive);

// A small track other than the worked example, for a folder whose dumps
// or record belong to another track: six sections of two records each.
track::TrackImage other_track();

// A well-formed track of random shape for property tests and seeds.
TrackBuilder random_track(uint32_t seed);

}  // namespace testing_support
