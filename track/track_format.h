// The track file (.trk): nothing but words (see word.h), in five blocks that
// follow one another without gaps.
//
//   block                first byte            words            bytes
//   TrackHeader          0                     17               68
//   trksectionptr table  68                    S                4 S
//   elevation data       68 + 4 S              8 S W            32 S W
//   grass data           after the elevation   word 5 / 4       header word 5
//   walls data           after the grass       word 6 / 4       header word 6
//
// S is header word 4 (section count), W header word 3 (Widthtype). Grass data
// are records of 3 words (at start, at end, surface type). Walls data are one
// Wallsubset per section, back to back: 13 words, the 13th of which holds in
// its low 16 bits (signed) the count n of 5-word records that follow. Entry k
// of the trksectionptr table is the byte offset of Wallsubset k in the walls
// data. The other header words are carried through unchanged.
#pragma once

#include <array>
#include <cstdint>

namespace track {

inline constexpr int kHeaderWords = 17;
inline constexpr int kHeaderBytes = 4 * kHeaderWords;
inline constexpr int kWallsubsetFixedWords = 13;
inline constexpr int kWallRecordWords = 5;
inline constexpr int kElevationRowWords = 8;
inline constexpr int kGrassRecordWords = 3;

struct TrackHeader {
  std::array<int32_t, kHeaderWords> word{};

  int32_t widthtype() const { return word[3]; }
  int32_t section_count() const { return word[4]; }
  int32_t grass_bytes() const { return word[5]; }
  int32_t walls_bytes() const { return word[6]; }
};

// The low 16 bits of a 32-bit result, as both track programs count.
inline uint16_t low16(uint32_t value) {
  return static_cast<uint16_t>(value & 0xFFFF);
}
inline int16_t signed16(uint32_t value) {
  return static_cast<int16_t>(low16(value));
}

// Arithmetic on header words wraps in 32 bits, as the counts of the track
// format are defined; unsigned types make that wrap defined.
inline uint32_t wrap(int32_t word) {
  return static_cast<uint32_t>(word);
}

// 8 x word 4 x word 3, reduced to 32 bits.
inline uint32_t elevation_words(const TrackHeader& h) {
  return 8u * wrap(h.section_count()) * wrap(h.widthtype());
}

// The decoder's counts: each rule's 32-bit result reduced to its low 16 bits.
struct TrackCounts {
  uint16_t sections;
  uint16_t elevation;
  uint16_t grass;
  uint16_t walls;
};
TrackCounts decoder_counts(const TrackHeader& header);

// The encoder's counts: the same rules taken as signed 16-bit numbers, so a
// count from 32,768 on is negative and cannot be allocated.
struct EncoderCounts {
  int sections;        // S
  int elevation;       // 8 x S x W
  int elevation_rows;  // S x W, of the low 16 bits of each
  int grass;           // word 5 / 4
  int grass_rows;      // word 5 / 12
  int walls;           // word 6 / 4
};
EncoderCounts encoder_counts(const TrackHeader& header);

// The most words one array can hold, in the decoder and so in the encoder,
// which writes no track that the decoder would refuse.
inline constexpr int kDecoderArrayLimit = 16379;

// Whether the decoder's dumps of a track with this header rebuild it byte
// for byte, as far as the counts decide it: the decoder reads every array
// (each within its limit), the encoder counts the same words for each, and
// the encoder's rows of elevation and grass cover those words as the
// decoder's rows do. A count that wraps in 16 bits the same way in both
// programs (a section count of 65,538 reads as 2) still rebuilds. The walls
// must also fill their Wallsubsets (walls.h).
bool rebuilds_as_is(const TrackHeader& header);

// 68 + 4 S + 32 S W + word 5 + word 6, modulo 65,536: the length a track file
// of this header has, as the length check compares it.
uint16_t length_checksum(const TrackHeader& header);

// The length in bytes that the header describes, computed without wrapping
// (saturated where it lies beyond 64 bits).
int64_t described_length(const TrackHeader& header);

}  // namespace track
