/*
 * Derives from a track header the array counts of both programs, and from those whether the dumps
 * can rebuild the file. The counts and the checksum wrap to 16 bits, while described_length works
 * in 64 bits and saturates.
 */
#include "track/track_format.h"

#include <cstdint>

#include "track/dump_kinds.h"

namespace track {

TrackCounts decoder_counts(const TrackHeader& h) {
  return TrackCounts{
      low16(wrap(h.section_count())),
      low16(elevation_words(h)),
      low16(static_cast<uint32_t>(h.grass_bytes() / 4)),
      low16(static_cast<uint32_t>(h.walls_bytes() / 4)),
  };
}

EncoderCounts encoder_counts(const TrackHeader& h) {
  // Each factor is cut to 16 bits first, so s * w can not overflow 32 bits.
  const uint32_t s = low16(wrap(h.section_count()));
  const uint32_t w = low16(wrap(h.widthtype()));
  return EncoderCounts{
      signed16(wrap(h.section_count())),
      signed16(elevation_words(h)),
      signed16(s * w),
      signed16(static_cast<uint32_t>(h.grass_bytes() / 4)),
      signed16(static_cast<uint32_t>(h.grass_bytes() / 12)),
      signed16(static_cast<uint32_t>(h.walls_bytes() / 4)),
  };
}

bool rebuilds_as_is(const TrackHeader& h) {
  const TrackCounts d = decoder_counts(h);
  const EncoderCounts e = encoder_counts(h);
  for (const DumpLayout& dump : kArrayDumps) {
    if (d.*dump.decoder_count > kDecoderArrayLimit) return false;
  }
  // Within the limit, each of the four counts reads the same to the encoder,
  // signed, as to the decoder.
  static_assert(kDecoderArrayLimit <= INT16_MAX);
  // A negative count gives no rows. With S = 8,192 and W = 1 the 65,536 elevation words wrap to 0,
  // which passes the limit, but 8 x 8,192 is not 0, so the result is false.
  const int elevation_rows = e.elevation_rows > 0 ? e.elevation_rows : 0;
  const int grass_rows = e.grass_rows > 0 ? e.grass_rows : 0;
  return kElevationRowWords * elevation_rows == e.elevation &&
         kGrassRecordWords * grass_rows <= e.grass;
}

uint16_t length_checksum(const TrackHeader& h) {
  return low16(68u + 4u * wrap(h.section_count()) + 4u * elevation_words(h) +
               wrap(h.grass_bytes()) + wrap(h.walls_bytes()));
}

int64_t described_length(const TrackHeader& h) {
  const int64_t s = h.section_count();
  const int64_t sw = s * h.widthtype();  // below 2^62 in magnitude
  // 32 x 2^57 is 2^62, which leaves room in 64 bits for the other terms.
  constexpr int64_t kFits = int64_t{1} << 57;
  if (sw > kFits) return INT64_MAX;
  if (sw < -kFits) return INT64_MIN;
  return kHeaderBytes + 4 * s + 32 * sw + h.grass_bytes() + h.walls_bytes();
}

}  // namespace track
