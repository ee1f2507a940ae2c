/*
 * Turns short descriptions of a track into images and file bytes for the tests. The setters of
 * TrackBuilder only store what they are given; image() lays the Wallsubsets out one after another,
 * derives the table and the header counts from them, and applies header overrides last. bytes()
 * serialises that image. The functions below the class members use the builder for fixed tracks,
 * for tracks of the largest size and for random ones that depend on a seed.
 */
#include "tests/track_builder.h"

#include <random>

namespace testing_support {

// Record words count on from one record to the next: wallsubset(9, 2, 100) has records 100 to 104
// and 105 to 109.
Wallsubset wallsubset(int32_t tag, int records, int32_t first) {
  Wallsubset w;
  w.fixed.assign(13, 0);
  w.fixed[0] = tag;
  w.fixed[12] = records;
  for (int r = 0; r < records; ++r) {
    std::vector<int32_t> rec;
    for (int k = 0; k < 5; ++k) rec.push_back(first++);
    w.records.push_back(rec);
  }
  return w;
}

TrackBuilder& TrackBuilder::widthtype(int32_t w) {
  widthtype_ = w;
  return *this;
}
TrackBuilder& TrackBuilder::header_word(int index, int32_t value) {
  // Overrides are kept in call order, so for an index given twice the later value stands.
  overrides_.emplace_back(index, value);
  return *this;
}
TrackBuilder& TrackBuilder::section(Wallsubset subset) {
  sections_.push_back(std::move(subset));
  return *this;
}
TrackBuilder& TrackBuilder::elevation(std::vector<int32_t> words) {
  elevation_ = std::move(words);
  // The flag lets an empty vector count as given; without it image() would fill in the default
  // values.
  elevation_given_ = true;
  return *this;
}
TrackBuilder& TrackBuilder::grass(std::vector<int32_t> words) {
  grass_ = std::move(words);
  return *this;
}
TrackBuilder& TrackBuilder::extra_walls(std::vector<int32_t> words) {
  extra_walls_ = std::move(words);
  return *this;
}

track::TrackImage TrackBuilder::image() const {
  track::TrackImage im;
  for (const Wallsubset& w : sections_) {
    // The pointer is the byte offset at which this Wallsubset is about to go, so it must be taken
    // before the insert. In the demo track the first takes 18 words, which puts the second at 72.
    im.sections.push_back(static_cast<int32_t>(im.walls.size() * 4));
    im.walls.insert(im.walls.end(), w.fixed.begin(), w.fixed.end());
    for (const auto& r : w.records) im.walls.insert(im.walls.end(), r.begin(), r.end());
  }
  // No table entry points at these words, yet header word 6 below counts them.
  im.walls.insert(im.walls.end(), extra_walls_.begin(), extra_walls_.end());
  const auto s = static_cast<int32_t>(sections_.size());
  if (elevation_given_) {
    im.elevation.assign(elevation_.begin(), elevation_.end());
  } else {
    for (int32_t k = 0; k < 8 * s * widthtype_; ++k) im.elevation.push_back(k + 1);
  }
  im.grass.assign(grass_.begin(), grass_.end());
  im.header.word[3] = widthtype_;
  im.header.word[4] = s;
  im.header.word[5] = static_cast<int32_t>(im.grass.size() * 4);
  im.header.word[6] = static_cast<int32_t>(im.walls.size() * 4);
  // Coming after the derived counts, an override can make the header contradict the arrays.
  for (auto [index, value] : overrides_) im.header.word[static_cast<std::size_t>(index)] = value;
  return im;
}

std::array<std::size_t, 4> array_bytes_through(const track::TrackImage& im) {
  const std::size_t words[] = {im.sections.size(), im.elevation.size(), im.grass.size(),
                               im.walls.size()};
  std::array<std::size_t, 4> through{};
  // Keeps a running sum in bytes. For the demo track's 2, 16, 3 and 31 words the result is 8, 72,
  // 84 and 208.
  for (std::size_t k = 0, sum = 0; k < 4; ++k) through[k] = sum += 4 * words[k];
  return through;
}

std::string track_file_bytes(const track::TrackImage& im) {
  return std::string(track::track_bytes(im).view());
}

std::string TrackBuilder::bytes() const {
  return track_file_bytes(image());
}

track::TrackImage other_track() {
  TrackBuilder b;
  for (int s = 0; s < 6; ++s) b.section(wallsubset(s, 2));
  return b.widthtype(1).grass(std::vector<int32_t>(12, 7)).image();
}

TrackBuilder demo_track() {
  // The lengths here are the ones kDemoReading prints: 18 + 13 = 31 walls words, 16 elevation
  // words for two sections, 3 grass words.
  Wallsubset first = wallsubset(7, 1, 10);
  first.fixed[1] = 1;
  first.fixed[2] = -2;
  first.fixed[3] = 300;
  first.records[0] = {10, 20, 30, 40, 50};
  Wallsubset second = wallsubset(8, 0);
  std::vector<int32_t> elevation = {1, -2, 300};
  for (int32_t k = 4; k <= 16; ++k) elevation.push_back(k);
  return TrackBuilder()
      .widthtype(1)
      .header_word(0, 1)
      .header_word(1, -2)
      .header_word(2, 300)
      .section(first)
      .section(second)
      .elevation(elevation)
      .grass({5, 40, 2});
}

const std::string kDemoReading =
    "Reading Header data for: demo.trk. \n"
    "Track Widthtype= 1. \n"
    "Tracksection has 2 pointers.\n"
    "ELEVATION data len is :16 long bytes or 0 sections.\n"
    "GRASS data len is 0x3 or 3 long bytes.\n"
    "WALLS Data len is 0x1F or 31 long bytes.\n"
    "Closing demo.trk file\n\n";

namespace {

// The same shape with values as coordinates and heights have them: over the
// whole 32-bit range, half of them negative, of every magnitude (the bit
// length is drawn first, evenly from 1 to 31). mt19937's output is fixed by
// the standard, so the track is the same everywhere.
TrackBuilder largest_mixed_sign_track() {
  std::mt19937 rng(11);
  const auto next = [&] { return static_cast<uint32_t>(rng()); };
  // The shift is 1 to 31, never the undefined 32. The complement maps magnitude 0 to -1 and 2^31 -
  // 1 to INT32_MIN, so both ends of the range can occur. Each draw has its own statement, which
  // fixes the order of the calls.
  const auto word = [&] {
    const uint32_t bits = 1 + next() % 31;
    const uint32_t magnitude = next() >> (32 - bits);  // 0 to 2^bits - 1
    return static_cast<int32_t>((next() & 1) != 0 ? ~magnitude : magnitude);
  };
  TrackBuilder b;
  b.widthtype(1);
  // Words 3 to 6 are left out because image() derives them.
  for (int h : {0, 1, 2, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) b.header_word(h, word());
  for (int s = 0; s < 1259; ++s) {
    Wallsubset w = wallsubset(word(), 0);
    for (int k = 1; k < 12; ++k) w.fixed[static_cast<std::size_t>(k)] = word();
    // No records: the low 16 bits are 0, the high ones anything.
    w.fixed[12] = static_cast<int32_t>(static_cast<uint32_t>(word()) & 0xFFFF0000u);
    b.section(w);
  }
  std::vector<int32_t> elevation(8 * 1259);
  for (auto& v : elevation) v = word();
  b.elevation(elevation);
  std::vector<int32_t> grass(3 * 5459);
  for (auto& v : grass) v = word();
  b.grass(grass);
  return b;
}

}  // namespace

TrackBuilder largest_track(Values values) {
  if (values == Values::mixed_sign) return largest_mixed_sign_track();
  // Values of every size a track holds, none negative: the dumps come to
  // about 535 KB, as those of a real track of this size do.
  TrackBuilder b;
  b.widthtype(1);
  for (int s = 0; s < 1259; ++s) {
    Wallsubset w = wallsubset(s * 37, 0);
    for (int k = 1; k < 12; ++k)
      w.fixed[static_cast<std::size_t>(k)] = (s * 131 + k * 977) % 200001;
    b.section(w);
  }
  std::vector<int32_t> elevation;
  for (int k = 0; k < 8 * 1259; ++k) elevation.push_back((k * 7919) % 4000001);
  b.elevation(elevation);
  std::vector<int32_t> grass;
  for (int k = 0; k < 3 * 5459; ++k) grass.push_back(k % 3 == 2 ? k % 17 : k * 11);
  b.grass(grass);
  return b;
}

// The lengths agree with the header, while the values include both extremes. The results of
// uniform_int_distribution are not fixed by the standard as those of mt19937 are, so one seed can
// give different tracks with different standard libraries.
TrackBuilder random_track(uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto word = [&]() -> int32_t {
    switch (pick(0, 5)) {
      case 0:
        return INT32_MIN;
      case 1:
        return INT32_MAX;
      case 2:
        return -pick(0, 1000);
      case 3:
        return static_cast<int32_t>(rng());
      default:
        return pick(0, 99999);
    }
  };
  TrackBuilder b;
  const bool big = pick(0, 7) == 0;  // now and then a track over 64 KiB
  const int sections = big ? pick(300, 600) : pick(0, 40);
  const int width = pick(1, big ? 3 : 4);
  b.widthtype(width);
  for (int h : {0, 1, 2, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) b.header_word(h, word());
  for (int s = 0; s < sections; ++s) {
    // At most 600 sections of 13 + 2 * 5 words make 13,800.
    const int records = pick(0, big ? 2 : 4);  // big tracks stay within 16,379 walls words
    Wallsubset w = wallsubset(word(), records);
    for (int k = 1; k < 12; ++k) w.fixed[static_cast<std::size_t>(k)] = word();
    // Only the low 16 bits count records: the rest of the word may hold anything.
    w.fixed[12] = records + 65536 * pick(-3, 3);
    if (records == 0 && pick(0, 3) == 0) w.fixed[12] = -pick(1, 70000);
    // A negative word can have a positive low half: -40000 has 25536 there and would claim records
    // that do not exist. A word whose low half is above zero becomes the plain count.
    if (track::signed16(static_cast<uint32_t>(w.fixed[12])) > 0) w.fixed[12] = records;
    for (auto& r : w.records) {
      for (auto& v : r) v = word();
    }
    b.section(w);
  }
  std::vector<int32_t> elevation(static_cast<std::size_t>(8 * sections * width));
  for (auto& v : elevation) v = word();
  b.elevation(elevation);
  std::vector<int32_t> grass(static_cast<std::size_t>(3 * pick(0, big ? 2000 : 30)));
  for (auto& v : grass) v = word();
  b.grass(grass);
  return b;
}

}  // namespace testing_support
