// The compare core: its lines on edits whose lines are known, against a
// plain word-by-word comparison where the edit keeps every length, and
// read back as an edit that turns OLD's dumps into NEW's.
#include "decoder/track_compare.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "tests/track_builder.h"
#include "track/walls.h"

namespace {

using testing_support::TrackBuilder;
using testing_support::wallsubset;

// Both tracks are compared from memory. The names given here show up in the failure text, which
// starts with the name of the track that could not be read.
decoder::TrackComparison compare(const std::string& old_bytes, const std::string& new_bytes) {
  return decoder::compare_tracks(decoder::input_in_memory("old.trk", old_bytes),
                                 decoder::input_in_memory("new.trk", new_bytes));
}

std::vector<std::string> lines(const decoder::TrackComparison& c) {
  std::vector<std::string> out;
  for (const decoder::Difference& d : c.differences) out.push_back(d.text);
  return out;
}

// A track of four sections of Widthtype 1, grass rows and records enough
// for the examples.
TrackBuilder example_track() {
  // The Wallsubsets take 18, 13, 23 and 13 words, so the table is 0, 72, 124, 216 and the walls
  // come to 268 bytes, the old values seen in the expected lines. The 24 grass words give 96 in
  // header word 5. Elevation values equal their own index, so 28 is row 3 value 5.
  TrackBuilder b = testing_support::demo_track();
  b.section(wallsubset(9, 2, 100)).section(wallsubset(10, 0));
  std::vector<int32_t> elevation;
  for (int k = 0; k < 32; ++k) elevation.push_back(k);
  b.elevation(elevation);
  std::vector<int32_t> grass;
  for (int k = 0; k < 24; ++k) grass.push_back(k + 1);
  b.grass(grass);
  return b;
}

// Labels of header words, entries, rows and Wallsubsets start at 0; values in a row, fixed words
// and records start at 1. A removed row carries its label in OLD, an added or changed one its
// label in NEW. Header words 5 and 6 come after the grass and walls lines they measure, word 4
// comes before the table. The edits are lambdas without captures, since the field is a plain
// function pointer.
TEST(TrackCompare, EditsGiveTheirLinesInDumpOrder) {
  struct Case {
    const char* name;
    void (*edit)(TrackBuilder&);
    std::vector<std::string> lines;
  } cases[] = {
      {"nothing", [](TrackBuilder&) {}, {}},
      {"header word",
       [](TrackBuilder& b) { b.header_word(2, 301); },
       {"headrdat.txt word 2: 300 -> 301"}},
      {"elevation value",
       [](TrackBuilder& b) {
         std::vector<int32_t> e;
         for (int k = 0; k < 32; ++k) e.push_back(k == 28 ? 250 : k);
         b.elevation(e);
       },
       {"elevdat.txt row 3 value 5: 28 -> 250"}},
      {"grass row added",
       [](TrackBuilder& b) {
         auto& g = b.grass_words();
         g.insert(g.begin() + 21, {5, 40, 2});
       },
       {"grassdat.txt row 7 added: 5 40 2", "headrdat.txt word 5: 96 -> 108"}},
      {"grass rows removed, one changed",
       [](TrackBuilder& b) {
         auto& g = b.grass_words();
         g.erase(g.begin(), g.begin() + 3);
         g.erase(g.begin() + 6, g.begin() + 9);  // old row 3
         g[13] = 99;                             // old row 6 value 2, now row 4
       },
       {"grassdat.txt row 0 removed: 1 2 3", "grassdat.txt row 3 removed: 10 11 12",
        "grassdat.txt row 4 value 2: 20 -> 99", "headrdat.txt word 5: 96 -> 72"}},
      {"grass row removed and the last row cut short",
       [](TrackBuilder& b) {
         auto& g = b.grass_words();
         g.erase(g.begin(), g.begin() + 3);
         g.pop_back();
       },
       {"grassdat.txt row 0 removed: 1 2 3", "grassdat.txt row 7 removed: 22 23 24",
        "grassdat.txt row 6 added: 22 23", "headrdat.txt word 5: 96 -> 80"}},
      {"record added and word changed",
       [](TrackBuilder& b) {
         auto& s = b.subsets();
         s[0].fixed[3] = 301;
         s[1].records.insert(s[1].records.begin(), {10, 20, 30, 40, 50});
         s[1].fixed[12] = 1;
       },
       {"sctndat.txt entry 2: 124 -> 144", "sctndat.txt entry 3: 216 -> 236",
        "wallsdat.txt Wallsubset 0 word 4: 300 -> 301", "wallsdat.txt Wallsubset 1 word 13: 0 -> 1",
        "wallsdat.txt Wallsubset 1 record 1 added: 10 20 30 40 50",
        "headrdat.txt word 6: 268 -> 288"}},
      // Entries that all moved by one amount are one line, from three on.
      {"record added to the first Wallsubset",
       [](TrackBuilder& b) {
         auto& s = b.subsets()[0];
         s.records.push_back({1, 2, 3, 4, 5});
         s.fixed[12] = 2;
       },
       {"sctndat.txt entries 1 to 3: each +20", "wallsdat.txt Wallsubset 0 word 13: 1 -> 2",
        "wallsdat.txt Wallsubset 0 record 2 added: 1 2 3 4 5", "headrdat.txt word 6: 268 -> 288"}},
      {"entries moved by other amounts",
       [](TrackBuilder& b) {
         b.subsets()[0].records.clear();
         b.subsets()[0].fixed[12] = 0;
         b.subsets()[2].records.pop_back();
         b.subsets()[2].fixed[12] = 1;
       },
       {"sctndat.txt entry 1: 72 -> 52", "sctndat.txt entry 2: 124 -> 104",
        "sctndat.txt entry 3: 216 -> 176", "wallsdat.txt Wallsubset 0 word 13: 1 -> 0",
        "wallsdat.txt Wallsubset 0 record 1 removed: 10 20 30 40 50",
        "wallsdat.txt Wallsubset 2 word 13: 2 -> 1",
        "wallsdat.txt Wallsubset 2 record 2 removed: 105 106 107 108 109",
        "headrdat.txt word 6: 268 -> 228"}},
      {"record removed between two",
       [](TrackBuilder& b) {
         auto& s = b.subsets()[2];
         s.records.erase(s.records.begin());
         s.fixed[12] = 1;
       },
       {"sctndat.txt entry 3: 216 -> 196", "wallsdat.txt Wallsubset 2 word 13: 2 -> 1",
        "wallsdat.txt Wallsubset 2 record 1 removed: 100 101 102 103 104",
        "headrdat.txt word 6: 268 -> 248"}},
      {"last section removed",
       [](TrackBuilder& b) {
         b.subsets().pop_back();
         std::vector<int32_t> e;
         for (int k = 0; k < 24; ++k) e.push_back(k);
         b.elevation(e);
       },
       {"headrdat.txt word 4: 4 -> 3", "sctndat.txt entry 3 removed: 216",
        "elevdat.txt row 3 removed: 24 25 26 27 28 29 30 31",
        "wallsdat.txt Wallsubset 3 removed: 10 0 0 0 0 0 0 0 0 0 0 0 0",
        "headrdat.txt word 6: 268 -> 216"}},
      {"words after the Wallsubsets",
       [](TrackBuilder& b) {
         b.extra_walls({1, 2, 3, 4, 5, 6});
       },
       {"wallsdat.txt after the Wallsubsets word 1 added: 1",
        "wallsdat.txt after the Wallsubsets word 2 added: 2",
        "wallsdat.txt after the Wallsubsets word 3 added: 3",
        "wallsdat.txt after the Wallsubsets word 4 added: 4",
        "wallsdat.txt after the Wallsubsets word 5 added: 5",
        "wallsdat.txt after the Wallsubsets word 6 added: 6", "headrdat.txt word 6: 268 -> 292"}},
  };
  const std::string old_bytes = example_track().bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackBuilder b = example_track();
    c.edit(b);
    const decoder::TrackComparison result = compare(old_bytes, b.bytes());
    EXPECT_EQ(lines(result), c.lines);
    // Status 0 stands for equal tracks and 1 for differing ones; a track that cannot be read gives
    // 2, as checked further down.
    EXPECT_EQ(result.status(), c.lines.empty() ? 0 : 1);
  }
}

TEST(TrackCompare, PlacesInTheDumpsAreTheirLines) {
  TrackBuilder b = example_track();
  b.header_word(2, 301);
  b.subsets()[2].records[1][4] = 7;
  // This edit causes two of the four differences: the row itself, and header word 5, which image()
  // derives from the grass length and which goes from 96 to 108. A line number of 0 means that the
  // row is not in that dump, as for the added row on the OLD side.
  b.grass_words().insert(b.grass_words().begin(), {1, 1, 1});
  const decoder::TrackComparison c = compare(example_track().bytes(), b.bytes());
  ASSERT_EQ(c.differences.size(), 4u);
  const std::pair<std::size_t, std::size_t> expected[] = {
      {6, 6},    // header word 2: line 4 is word 0
      {0, 4},    // grass row 0 added
      {9, 9},    // word 5, after the grass it measures
      {21, 21},  // Wallsubset 2 record 2: after 4 + 6 + 5 lines, its heading, 3 lines, record 1
  };
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(c.differences[k].text);
    EXPECT_EQ(c.differences[k].old_line, expected[k].first);
    EXPECT_EQ(c.differences[k].new_line, expected[k].second);
  }
}

// Bytes after the walls are compared as a block: by their count if it differs, otherwise only as
// the same or not the same. They make no track unreadable, whereas a file cut to 100 bytes, less
// than its 268 bytes of walls alone, fails with status 2 and no comparison.
TEST(TrackCompare, BytesAfterTheWallsAndTracksThatCannotBeRead) {
  const std::string track = example_track().bytes();
  EXPECT_EQ(lines(compare(track, track + "abcd")),
            std::vector<std::string>{"bytes after the walls data: 0 -> 4"});
  EXPECT_EQ(lines(compare(track + "abcd", track + "abce")),
            std::vector<std::string>{"bytes after the walls data: 4, not the same"});
  const decoder::TrackComparison short_one = compare(track, track.substr(0, 100));
  EXPECT_EQ(short_one.status(), 2);
  ASSERT_TRUE(short_one.failure);
  EXPECT_TRUE(short_one.failure->starts_with("new.trk: WARNING:\nnew.trk: File length checksum"))
      << *short_one.failure;
  // Only the name is set, so there is nothing to read and the message has to come from the name
  // alone.
  decoder::DecodeInput missing;
  missing.track_file_name = "none.trk";
  EXPECT_EQ(decoder::compare_tracks(missing, decoder::input_in_memory("t.trk", track)).failure,
            "none.trk: Can not open none.trk. \n");
}

TEST(TrackCompare, ConsoleShowsAtMostTwoHundredLines) {
  TrackBuilder b = example_track();
  std::vector<int32_t> grass;
  for (int k = 0; k < 3 * 300; ++k) grass.push_back(-k);
  TrackBuilder a = example_track();
  // OLD's grass is all 1 and NEW's runs from 0 downward, so all 900 words differ. Both have the
  // same length, which keeps header word 5 equal and adds no line of its own.
  a.grass(std::vector<int32_t>(grass.size(), 1));
  b.grass(grass);
  const decoder::TrackComparison c = compare(a.bytes(), b.bytes());
  ASSERT_EQ(c.differences.size(), 900u);
  const std::string text = decoder::comparison_text(c);
  // 200 differences and the closing line, which counts the other 700. With all of them asked for
  // there is no closing line, and the text begins with the same 200.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 201);
  EXPECT_TRUE(text.ends_with("\n700 more differences, 900 in all; --all shows them.\n"))
      << text.substr(text.size() - 80);
  const std::string all = decoder::comparison_text(c, true);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 900);
  EXPECT_TRUE(all.starts_with(text.substr(0, text.rfind("700 more"))));
}

// A word with `delta` added, wrapping as the track's words do.
int32_t plus(int32_t word, uint32_t delta) {
  return static_cast<int32_t>(static_cast<uint32_t>(word) + delta);
}

// The words of an image in file order, with what the dumps call each.
std::vector<int32_t> all_words(const track::TrackImage& im) {
  std::vector<int32_t> words(im.header.word.begin(), im.header.word.end());
  for (const track::Words* a : {&im.sections, &im.elevation, &im.grass, &im.walls}) {
    words.insert(words.end(), a->begin(), a->end());
  }
  return words;
}

// Edits that keep every count: any word may change but the low 16 bits of
// a Wallsubset's record count, and the header's counts.
TEST(TrackCompare, EqualLengthEditsAreTheWordsThatDiffer) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    const track::TrackImage old_image = testing_support::random_track(seed).image();
    track::TrackImage new_image = old_image;
    std::mt19937 rng(seed);
    std::set<std::size_t> counts;  // walls words that hold a record count
    for (const auto& s : track::walls_structure(old_image.walls, old_image.sections).subsets) {
      // Word 12 of a Wallsubset. Changing its low half would change how many records follow and so
      // move everything behind it.
      counts.insert(s.start + 12);
    }
    const int edits = std::uniform_int_distribution<int>(1, 12)(rng);
    for (int e = 0; e < edits; ++e) {
      track::Words* arrays[] = {&new_image.sections, &new_image.elevation, &new_image.grass,
                                &new_image.walls};
      track::Words& a = *arrays[rng() % 4];
      if (a.empty()) continue;
      const std::size_t k = rng() % a.size();
      // A record count keeps its low 16 bits, which alone count records.
      const bool count = &a == &new_image.walls && counts.contains(k);
      // For a record count the change is a multiple of 65536, from 65536 to 65536000, which leaves
      // the low 16 bits alone. Other words grow by 1 to 5000.
      const auto delta = static_cast<uint32_t>(count ? (rng() % 1000 + 1) << 16 : rng() % 5000 + 1);
      a[k] = plus(a[k], delta);
    }
    // Word 0 is the one header word edited here. Words 5 and 6 are listed after the grass and the
    // walls, which would break the file order that the plain comparison uses.
    new_image.header.word[0] = plus(new_image.header.word[0], static_cast<uint32_t>(rng() % 2));
    std::vector<std::pair<int32_t, int32_t>> plain;
    const std::vector<int32_t> a = all_words(old_image), b = all_words(new_image);
    for (std::size_t k = 0; k < a.size(); ++k) {
      if (a[k] != b[k]) plain.emplace_back(a[k], b[k]);
    }
    const decoder::TrackComparison c = compare(testing_support::track_file_bytes(old_image),
                                               testing_support::track_file_bytes(new_image));
    std::vector<std::pair<int32_t, int32_t>> listed;
    // Takes the old and new number from the end of a line about a single word. Lines for added or
    // removed rows and for entries moved together do not match and fail the test.
    const std::regex change(R"(^\S+ .*: (-?\d+) -> (-?\d+)$)");
    for (const std::string& line : lines(c)) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(line, m, change)) << line;
      listed.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
    }
    EXPECT_EQ(listed, plain);
  }
}

// OLD's dumps as lists of rows, which the lines edit.
using Rows = std::vector<std::vector<int32_t>>;
// Fixed words are kept apart from the records because they only change in place, while records are
// also added and removed and so go through apply_edit like the rows of the other dumps.
struct DumpModel {
  std::map<std::string, Rows>
      lists;                  // "headrdat.txt word", ..., "wallsdat.txt Wallsubset 0 record"
  Rows subsets;               // each Wallsubset's 13 words
  std::vector<int32_t> rest;  // walls words after the whole Wallsubsets
};

// The last row holds what is left: 24 words at 3 to a row give eight rows, 23 words give seven
// rows and one of two words. No words give no rows.
Rows rows_of(const std::vector<int32_t>& words, std::size_t per_row) {
  Rows rows;
  for (std::size_t k = 0; k < words.size(); k += per_row) {
    rows.emplace_back(words.begin() + static_cast<long>(k),
                      words.begin() + static_cast<long>(std::min(words.size(), k + per_row)));
  }
  return rows;
}

DumpModel model_of(const track::TrackImage& im) {
  DumpModel m;
  auto vec = [](const track::Words& w) { return std::vector<int32_t>(w.begin(), w.end()); };
  m.lists["headrdat.txt word"] = rows_of({im.header.word.begin(), im.header.word.end()}, 1);
  m.lists["sctndat.txt entry"] = rows_of(vec(im.sections), 1);
  m.lists["elevdat.txt row"] = rows_of(vec(im.elevation), 8);
  m.lists["grassdat.txt row"] = rows_of(vec(im.grass), 3);
  const auto structure = track::walls_structure(im.walls, im.sections);
  for (std::size_t s = 0; s < structure.subsets.size(); ++s) {
    const auto& span = structure.subsets[s];
    const auto start = im.walls.begin() + static_cast<long>(span.start);
    m.subsets.emplace_back(start, start + 13);
    // The key is the start of a compare line up to its label, so replay can look up the list with
    // the text its pattern captured. This holds for the four lists above as well.
    m.lists["wallsdat.txt Wallsubset " + std::to_string(s) + " record"] =
        rows_of({start + 13, start + static_cast<long>(span.length)}, 5);
  }
  // Words behind the last whole Wallsubset, which the compare lists one by one.
  m.rest.assign(im.walls.begin() + static_cast<long>(structure.covered()), im.walls.end());
  return m;
}

std::vector<int32_t> numbers(const std::string& text) {
  std::vector<int32_t> out;
  std::istringstream in(text);
  for (int64_t v; in >> v;) out.push_back(static_cast<int32_t>(v));
  return out;
}

// One list's edits: rows removed (by OLD's label), added and changed (by
// NEW's label), applied as the compare's header describes.
struct ListEdit {
  std::set<std::size_t> removed;
  std::map<std::size_t, std::vector<int32_t>> added;
  // From NEW's row to the value's index, counted from 0, to the old and new word.
  std::map<std::size_t, std::map<std::size_t, std::pair<int32_t, int32_t>>> changed;
};

// Builds NEW's rows in order: j walks NEW's labels and from walks OLD's. With eight grass rows, 0
// and 3 removed and NEW's row 4 changed, six rows come out; they are OLD's 1, 2, 4, 5, 6 and 7,
// and the change from 20 to 99 lands on OLD's row 6. An added row uses up no old one, so it is
// handled before from moves.
Rows apply_edit(const Rows& old_rows, const ListEdit& e) {
  Rows out;
  std::size_t from = 0;
  const std::size_t count = old_rows.size() - e.removed.size() + e.added.size();
  for (std::size_t j = 0; j < count; ++j) {
    if (e.added.contains(j)) {
      out.push_back(e.added.at(j));
      continue;
    }
    while (e.removed.contains(from)) ++from;
    std::vector<int32_t> row = old_rows.at(from++);
    if (e.changed.contains(j)) {
      for (auto [k, v] : e.changed.at(j)) {
        // Proves that the label led to the right row: the word there must be the old value that
        // the line names.
        EXPECT_EQ(row.at(k), v.first);
        row.at(k) = v.second;
      }
    }
    out.push_back(row);
  }
  return out;
}

// NEW's words, from OLD's and the lines.
std::vector<int32_t> replay(const track::TrackImage& old_image,
                            const std::vector<std::string>& ls) {
  DumpModel m = model_of(old_image);
  std::map<std::string, ListEdit> edits;
  std::map<std::size_t, std::vector<int32_t>> subsets_added;
  std::set<std::size_t> subsets_removed;
  std::map<std::size_t, std::pair<int32_t, int32_t>> rest_changed;
  std::map<std::size_t, int32_t> rest_added;
  std::set<std::size_t> rest_removed;
  // Groups: the list's name, the label, the value's number if there is one, then the old and new
  // words or the words of an added row. A removed row needs no group for its words, as its label
  // is enough.
  const std::regex list_line(
      R"(^(\S+ (?:Wallsubset \d+ )?(?:word|entry|row|record)) (\d+)(?: value (\d+))?(?:: (-?\d+) -> (-?\d+)| added: (.*)| removed: .*)$)");
  const std::regex fixed_line(R"(^wallsdat\.txt Wallsubset (\d+) word (\d+): (-?\d+) -> (-?\d+)$)");
  const std::regex subset_line(R"(^wallsdat\.txt Wallsubset (\d+) (added|removed): (.*)$)");
  const std::regex moved_line(R"(^sctndat\.txt entries (\d+) to (\d+): each ([-+]\d+)$)");
  const std::regex rest_line(
      R"(^wallsdat\.txt after the Wallsubsets word (\d+)(?:: (-?\d+) -> (-?\d+)| added: (-?\d+)| removed: .*)$)");
  for (const std::string& line : ls) {
    std::smatch x;
    if (std::regex_match(line, x, moved_line)) {
      ListEdit& e = edits["sctndat.txt entry"];
      // The sign is part of the number, so +20 and -20 both parse; converting to unsigned makes
      // plus() wrap for a decrease.
      const auto by = static_cast<uint32_t>(std::stoll(x[3]));
      for (std::size_t k = std::stoul(x[1]); k <= std::stoul(x[2]); ++k) {
        // A line for entries moved together gives no old values, so they are taken from the model.
        const int32_t was = m.lists["sctndat.txt entry"].at(k).at(0);
        e.changed[k][0] = {was, plus(was, by)};
      }
    } else if (std::regex_match(line, x, rest_line)) {
      // These words are numbered from 1 in the lines and from 0 in the vectors.
      const std::size_t k = std::stoul(x[1]) - 1;
      if (x[2].matched)
        rest_changed[k] = {std::stoi(x[2]), std::stoi(x[3])};
      else if (x[4].matched)
        rest_added[k] = std::stoi(x[4]);
      else
        rest_removed.insert(k);
    } else if (std::regex_match(line, x, fixed_line)) {
      auto& w = m.subsets.at(std::stoul(x[1])).at(std::stoul(x[2]) - 1);
      EXPECT_EQ(w, std::stoi(x[3])) << line;
      w = std::stoi(x[4]);
    } else if (std::regex_match(line, x, subset_line)) {
      if (x[2] == "added")
        subsets_added[std::stoul(x[1])] = numbers(x[3]);
      else
        subsets_removed.insert(std::stoul(x[1]));
    } else if (std::regex_match(line, x, list_line)) {
      const bool records = line.find(" record ") != std::string::npos;
      // Records are labelled from 1, the rows of all other lists from 0.
      const std::size_t label = std::stoul(x[2]) - (records ? 1 : 0);
      ListEdit& e = edits[x[1]];
      // Header words and table entries have no value number: their rows hold one word, index 0.
      const std::size_t value = x[3].matched ? std::stoul(x[3]) - 1 : 0;
      if (x[4].matched)
        e.changed[label][value] = {std::stoi(x[4]), std::stoi(x[5])};
      else if (x[6].matched)
        e.added[label] = numbers(x[6]);
      else
        e.removed.insert(label);
    } else {
      ADD_FAILURE() << "not a line of the compare: " << line;
    }
  }
  std::vector<int32_t> words;
  auto put = [&](const Rows& rows) {
    for (const auto& r : rows) words.insert(words.end(), r.begin(), r.end());
  };
  // The order of the arrays in the file, which is also the order all_words uses. The walls follow
  // below.
  for (const char* list :
       {"headrdat.txt word", "sctndat.txt entry", "elevdat.txt row", "grassdat.txt row"}) {
    put(apply_edit(m.lists[list], edits[list]));
  }
  // NEW's Wallsubset s is taken from OLD's with the same number, without any shift. That works
  // because edited() adds and removes Wallsubsets at the end only; an insertion in the middle
  // would need a walk like the one in apply_edit.
  std::size_t subsets = m.subsets.size() - subsets_removed.size() + subsets_added.size();
  for (std::size_t s = 0; s < subsets; ++s) {
    if (subsets_added.contains(s)) {
      // Nothing else is put out for an added Wallsubset, so its one line has to hold the records
      // as well as the 13 fixed words.
      words.insert(words.end(), subsets_added[s].begin(), subsets_added[s].end());
      continue;
    }
    words.insert(words.end(), m.subsets[s].begin(), m.subsets[s].end());
    const std::string list = "wallsdat.txt Wallsubset " + std::to_string(s) + " record";
    put(apply_edit(m.lists[list], edits[list]));
  }
  std::vector<int32_t> rest;
  const std::size_t rest_count = m.rest.size() - rest_removed.size() + rest_added.size();
  for (std::size_t k = 0; k < rest_count; ++k) {
    if (rest_added.contains(k)) {
      rest.push_back(rest_added[k]);
      continue;
    }
    rest.push_back(m.rest.at(k));
    if (rest_changed.contains(k)) rest.back() = rest_changed[k].second;
  }
  words.insert(words.end(), rest.begin(), rest.end());
  return words;
}

// Random edits as a user makes them in the dumps, dravolt --recompute
// keeping the counts: rows, records and sections added and removed, any
// value changed.
TrackBuilder edited(TrackBuilder b, std::mt19937& rng) {
  // Gives 0 to n - 1 and must not be called with 0, hence the checks for empty vectors before it.
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const int edits = static_cast<int>(pick(6)) + 1;
  for (int e = 0; e < edits; ++e) {
    auto& subsets = b.subsets();
    auto& grass = b.grass_words();
    switch (pick(7)) {
      case 0:
        if (grass.size() >= 3) {
          const auto row = grass.begin() + static_cast<long>(3 * pick(grass.size() / 3));
          grass.erase(row, row + 3);
        }
        break;
      case 1:
        // The + 1 allows a place behind the last row, and makes the call valid when there is no
        // grass yet.
        grass.insert(grass.begin() + static_cast<long>(3 * pick(grass.size() / 3 + 1)),
                     {static_cast<int32_t>(rng()), 7, 8});
        break;
      case 2:
        if (!grass.empty()) {
          int32_t& v = grass[pick(grass.size())];
          v = plus(v, 1);
        }
        break;
      case 3:
      case 4:
        if (!subsets.empty()) {
          auto& s = subsets[pick(subsets.size())];
          if (pick(2) == 0 && !s.records.empty()) {
            s.records.erase(s.records.begin() + static_cast<long>(pick(s.records.size())));
          } else {
            s.records.insert(s.records.begin() + static_cast<long>(pick(s.records.size() + 1)),
                             {1, 2, 3, 4, static_cast<int32_t>(rng())});
          }
          // The count must match the records again before image() is built, or the walls would be
          // divided at the wrong words.
          s.fixed[12] = static_cast<int32_t>(s.records.size());
          if (!s.records.empty() && pick(2) == 0) {
            int32_t& v = s.records[pick(s.records.size())][pick(5)];
            v = plus(v, 3);
          }
        }
        break;
      case 5:
        // Stops at word 11 so that the record count in word 12 stays as it is. Flipping one bit
        // always changes the word, though a second flip of the same word undoes it.
        if (!subsets.empty()) subsets[pick(subsets.size())].fixed[pick(12)] ^= 0x40;
        break;
      case 6:
        // Sections come and go at the end only, as replay() needs.
        if (!subsets.empty() && pick(2) == 0) {
          subsets.pop_back();
        } else {
          subsets.push_back(wallsubset(static_cast<int32_t>(rng()), static_cast<int>(pick(3))));
        }
        break;
    }
  }
  // Elevation rows follow the section count, the values kept where they stand.
  const track::TrackImage im = b.image();
  std::vector<int32_t> elevation(im.elevation.begin(), im.elevation.end());
  // Cuts the rows of removed sections or fills those of new ones with 5, so that there are again 8
  // words per section and unit of Widthtype. Without this the elevation given by random_track
  // would keep its old length and no longer fit header word 4.
  elevation.resize(8 * b.subsets().size() * static_cast<std::size_t>(im.header.widthtype()), 5);
  b.elevation(elevation);
  return b;
}

// Checks that the lines are complete and right together: applied to OLD they must give every word
// of NEW, header counts and table included, whichever way the compare chose to match rows.
TEST(TrackCompare, LinesReadBackTurnOldIntoNew) {
  int replayed = 0;
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const TrackBuilder old_track = testing_support::random_track(seed);
    const TrackBuilder new_track = edited(old_track, rng);
    const track::TrackImage old_image = old_track.image();
    const track::TrackImage new_image = new_track.image();
    const decoder::TrackComparison c = compare(old_track.bytes(), new_track.bytes());
    ASSERT_FALSE(c.failure) << *c.failure;
    // A list that has reached the limit may lack differences, and replaying it would then prove
    // nothing.
    if (c.differences.size() >= decoder::kMostDifferenceLines) continue;
    ++replayed;
    EXPECT_EQ(replay(old_image, lines(c)), all_words(new_image));
  }
  // Keeps the skipping above from hollowing out the test: more than 100 of the 150 seeds have to
  // be replayed.
  EXPECT_GT(replayed, 100);
}

}  // namespace
