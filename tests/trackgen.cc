// trackgen demo|largest|largest-mixed|random SEED  OUT
//
// Writes one of the test tracks to OUT: the worked example, the largest
// track the decoder can hold (values all positive, or half of them
// negative), or a random well-formed track.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/track_builder.h"

int main(int argc, char** argv) {
  using namespace testing_support;
  const std::string kind = argc > 1 ? argv[1] : "";
  TrackBuilder b;
  int out = 2;
  if (kind == "demo") {
    b = demo_track();
  } else if (kind == "largest") {
    b = largest_track();
  } else if (kind == "largest-mixed") {
    b = largest_track(Values::mixed_sign);
  } else if (kind == "random" && argc > 2) {
    b = random_track(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    out = 3;
  } else {
    std::puts("usage: trackgen demo|largest|largest-mixed|random SEED  OUT");
    return 1;
  }
  if (argc <= out) return 1;
  const std::string bytes = b.bytes();
  FILE* f = std::fopen(argv[out], "wb");
  if (f == nullptr) return 1;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return (std::fclose(f) == 0 && ok) ? 0 : 1;
}
