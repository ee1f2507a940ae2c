// SameText against a file of earlier bytes: new bytes given in pieces of
// every size (across line ends, the uncompared line and the read buffer).
#include "os/same_text.h"

#include <gtest/gtest.h>

#include "tests/scratch.h"

namespace {

bool same_in_pieces(const testing_support::ScratchDir& dir, std::string_view fresh,
                    std::size_t piece) {
  platform::SameText same(dir.file("earlier"), 2);
  for (std::size_t at = 0; at < fresh.size(); at += piece) same.add(fresh.substr(at, piece));
  return same.same();
}

TEST(SameText, EqualButLineTwoWhateverThePieces) {
  const std::string body(200000, 'x');  // beyond the 64 KiB read buffer
  const std::string earlier = "head\r\nData a.trk\r\n" + body + "\r\nend\r\n";
  const struct {
    const char* name;
    std::string fresh;
    bool same;
  } cases[] = {
      {"equal", earlier, true},
      {"another line 2", "head\r\nData other track.trk\r\n" + body + "\r\nend\r\n", true},
      {"line 1 differs", "Head\r\nData a.trk\r\n" + body + "\r\nend\r\n", false},
      {"a byte far on", "head\r\nData a.trk\r\n" + body + "\r\nenD\r\n", false},
      {"shorter", "head\r\nData a.trk\r\n" + body + "\r\n", false},
      {"longer", earlier + "more\r\n", false},
      {"line 2 only", "head\r\nData a.trk\r\n", false},
  };
  testing_support::ScratchDir dir;
  dir.write("earlier", earlier);
  for (const auto& c : cases) {
    // The last size hands the whole text over in a single add call.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{65536}, c.fresh.size()}) {
      EXPECT_EQ(same_in_pieces(dir, c.fresh, piece), c.same) << c.name << ", pieces of " << piece;
    }
  }
}

TEST(SameText, NoEarlierFileIsNothingToKeep) {
  testing_support::ScratchDir dir;
  EXPECT_TRUE(same_in_pieces(dir, "anything\r\n", 3));
  // A folder at that path must count as no earlier file too.
  dir.make_folder("earlier");
  EXPECT_TRUE(same_in_pieces(dir, "anything\r\n", 3));
}

}  // namespace
