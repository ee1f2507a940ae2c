// The page's binding of the cores (web/page_core.cc), run natively: what the
// page offers as downloads must be what the programs would write.
#include "web/page_core.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tests/track_builder.h"

namespace {

struct RunDeleter {
  void operator()(Run* run) const { page_free(run); }
};
using RunPtr = std::unique_ptr<Run, RunDeleter>;

std::string output(const RunPtr& run, int k) {
  return std::string(page_output(run.get(), k), page_output_size(run.get(), k));
}

// A list the page reads back: its entries, each the vector of its fields,
// each field ended by 0x1F and each entry by 0x1E; a list that breaks that
// fails the test.
std::vector<std::vector<std::string>> entries(const std::string& list) {
  std::vector<std::vector<std::string>> out;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\x1e', at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "an entry not ended: " << list.substr(at);
      break;
    }
    out.emplace_back();
    for (std::size_t field = at; field < end;) {
      const std::size_t field_end = list.find('\x1f', field);
      if (field_end == std::string::npos || field_end > end) {
        ADD_FAILURE() << "a field not ended: " << list.substr(field, end - field);
        break;
      }
      out.back().push_back(list.substr(field, field_end - field));
      field = field_end + 1;
    }
    at = end + 1;
  }
  return out;
}

// The demo track's five dumps, decoded, as the page hands them over.
struct Dumps {
  std::array<std::string, 5> text;
  std::array<const char*, 5> data;
  std::array<std::size_t, 5> sizes;

  Dumps() {
    const std::string track = testing_support::demo_track().bytes();
    RunPtr decoded(page_decode(track.data(), track.size(), "demo.trk"));
    EXPECT_EQ(page_status(decoded.get()), 0) << output(decoded, 0);
    for (std::size_t k = 0; k < text.size(); ++k)
      text[k] = output(decoded, static_cast<int>(k) + 1);
  }
  void point() {
    for (std::size_t k = 0; k < text.size(); ++k) {
      data[k] = text[k].data();
      sizes[k] = text[k].size();
    }
  }
};

// The demo track with one number of dump `k` retyped, rebuilt by the
// page's dravolt; empty when it is not there or the rebuild fails.
std::string rebuilt_with(std::size_t k, const std::string& from, const std::string& to) {
  Dumps dumps;
  const std::size_t at = dumps.text[k].find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << from << " is not in dump " << k;
    return {};
  }
  dumps.text[k].replace(at, from.size(), to);
  dumps.point();
  RunPtr encoded(page_encode(dumps.data.data(), dumps.sizes.data(), 0));
  EXPECT_EQ(page_status(encoded.get()), 0) << output(encoded, 0);
  return output(encoded, 1);
}

TEST(PageCore, DecodedDumpsRebuildTheTrack) {
  Dumps dumps;
  dumps.point();
  RunPtr encoded(page_encode(dumps.data.data(), dumps.sizes.data(), 0));
  EXPECT_EQ(page_status(encoded.get()), 0) << output(encoded, 0);
  EXPECT_EQ(output(encoded, 1), testing_support::demo_track().bytes());
  EXPECT_STREQ(page_dump_name(4), "wallsdat.txt");
}

// The live check lists dravolt's warnings and its failure with the dump and
// line each names, in the words dravolt prints: a number typed before a row
// label is warned of, and the extra numbers at the end stop the reading.
TEST(PageCore, CheckListsEachMessageAtItsPlace) {
  Dumps dumps;
  dumps.text[2].insert(dumps.text[2].rfind("\r\n", dumps.text[2].size() - 3) + 2, "7 ");
  dumps.point();
  RunPtr checked(page_check(dumps.data.data(), dumps.sizes.data(), 0));
  RunPtr encoded(page_encode(dumps.data.data(), dumps.sizes.data(), 0));
  EXPECT_EQ(page_status(checked.get()), 1);
  EXPECT_EQ(page_output_size(checked.get(), 2), 0U);
  const std::string console = output(encoded, 0);
  const std::string list = output(checked, 1);
  std::vector<std::string> found;
  for (const std::vector<std::string>& entry : entries(list)) {
    ASSERT_EQ(entry.size(), 4U);
    const std::string& line = entry[1];
    const std::string& severity = entry[2];
    found.push_back(entry[0] + ' ' + line + ' ' + severity);
    const int dump = std::stoi(entry[0]);
    if (dump < 0) continue;
    const std::string place = std::string(page_dump_name(dump)) + (line == "0" ? "" : ":" + line);
    const std::string printed =
        (severity == "warning" ? "WARNING: " : "") + place + ": " + entry[3];
    EXPECT_NE(console.find(printed), std::string::npos) << printed << "\n" << console;
  }
  EXPECT_EQ(found, (std::vector<std::string>{"2 5 warning", "2 5 failure"})) << list;
}

// The live check goes on past a dump that fails: a letter in elevdat.txt
// and one in grassdat.txt are each listed, where dravolt stops at the first.
TEST(PageCore, CheckListsEachDumpsFirstFailure) {
  Dumps dumps;
  for (const std::size_t k : {std::size_t{2}, std::size_t{3}}) {
    std::string& text = dumps.text[k];
    text[text.find(" 0000000") + 1] = 'x';
  }
  dumps.point();
  RunPtr checked(page_check(dumps.data.data(), dumps.sizes.data(), 0));
  RunPtr encoded(page_encode(dumps.data.data(), dumps.sizes.data(), 0));
  EXPECT_EQ(page_status(checked.get()), 1);
  const std::string list = output(checked, 1);
  EXPECT_NE(list.find("2\x1f"
                      "4\x1f"
                      "failure\x1f"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("3\x1f"
                      "4\x1f"
                      "failure\x1f"),
            std::string::npos)
      << list;
  EXPECT_NE(output(encoded, 0).find("elevdat.txt:4: "), std::string::npos);
  EXPECT_EQ(output(encoded, 0).find("grassdat.txt:4: "), std::string::npos) << output(encoded, 0);
}

// A trksectionptr entry that no longer points at its Wallsubset is warned
// of at its row of sctndat.txt, here moved down by an empty line, in the
// page's list as on dravolt's console.
TEST(PageCore, CheckPlacesATableWarningAtItsRow) {
  Dumps dumps;
  dumps.text[1].replace(dumps.text[1].find("001 0000000072"), 14, "\r\n001 0000000076");
  dumps.point();
  RunPtr checked(page_check(dumps.data.data(), dumps.sizes.data(), 0));
  RunPtr encoded(page_encode(dumps.data.data(), dumps.sizes.data(), 0));
  EXPECT_EQ(page_status(checked.get()), 0);
  const std::string warning = "trksectionptr entry 1 is 76 but Wallsubset 1 starts at byte 72.";
  EXPECT_EQ(output(checked, 1),
            "1\x1f"
            "6\x1fwarning\x1f" +
                warning + "\x1f\x1e");
  EXPECT_NE(output(encoded, 0).find("\nWARNING: sctndat.txt:6: " + warning + "\n"),
            std::string::npos)
      << output(encoded, 0);
}

// The Changes view: quobrin --compare's words, with each difference's dump
// and its lines in the old and the new dumps.
TEST(PageCore, CompareNamesEachDifferenceWithItsLines) {
  const std::string old_track = testing_support::demo_track().bytes();
  const std::string new_track = rebuilt_with(3, "0000000005", "0000000006");
  ASSERT_FALSE(new_track.empty());
  RunPtr compared(page_compare(old_track.data(), old_track.size(), "demo.trk", new_track.data(),
                               new_track.size(), "newtrack.trk"));
  EXPECT_EQ(page_status(compared.get()), 1);
  EXPECT_EQ(output(compared, 0), "grassdat.txt row 0 value 1: 5 -> 6\n");
  EXPECT_EQ(output(compared, 1),
            "3\x1f"
            "4\x1f"
            "4\x1fgrassdat.txt row 0 value 1: 5 -> 6\x1f\x1e");
  RunPtr same(page_compare(old_track.data(), old_track.size(), "demo.trk", old_track.data(),
                           old_track.size(), "newtrack.trk"));
  EXPECT_EQ(page_status(same.get()), 0);
  EXPECT_EQ(output(same, 1), "");
}

// The readers' map from quobrin's lines to the lines of the dumps as
// edited: empty lines and a note line added, a row and a record split over
// two lines, and the items after them found where they now stand, with
// --recompute (grassdat.txt and wallsdat.txt read to their ends) as without.
TEST(PageCore, EncodeMapsQuobrinsLinesToTheEditedOnes) {
  Dumps dumps;
  const auto insert_before = [&dumps](int dump, const std::string& text, const std::string& what) {
    std::string& dump_text = dumps.text[static_cast<std::size_t>(dump)];
    const std::size_t at = dump_text.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    dump_text.insert(at, what);
  };
  insert_before(0, " 002 ", "\r\n");                  // an empty line above header word 2
  insert_before(1, "000 ", "\r\n\r\n");               // two above entry 0
  insert_before(2, "0000000004 0000000005", "\r\n");  // elevation row 0 split
  insert_before(3, "000 ", "\r\n");                   // one above grass row 0
  insert_before(4, "0000000030 0000000040", "\r\n");  // Wallsubset 0's record split
  insert_before(4, "Wallsubset#1", "a note\r\n");     // a note line between Wallsubsets
  {
    // Wallsubset 1's first word alone on its line: quobrin's line of its
    // first three words maps to where the first of them is read.
    std::string& walls = dumps.text[4];
    const std::size_t first = walls.find("0000000008 ");
    ASSERT_NE(first, std::string::npos);
    walls.insert(first + 11, "\r\n");
  }
  dumps.point();
  const struct {
    int dump;
    std::size_t quobrin_line;  // where quobrin writes the item
    int line;                  // where it stands in the edited dump
  } cases[] = {
      {0, 4, 4},   {0, 5, 5},   {0, 6, 7},   {0, 20, 21},  // header words 0, 1, 2 and 16
      {1, 4, 6},   {1, 5, 7},                              // trksectionptr entries 0 and 1
      {2, 4, 4},   {2, 5, 6},                              // elevation rows 0 and 1
      {3, 4, 5},                                           // grass row 0
      {4, 5, 5},   {4, 6, 6},   {4, 9, 9},                 // Wallsubset 0, its words, its record
      {4, 11, 13}, {4, 12, 14}, {4, 13, 16}, {4, 14, 17},  // Wallsubset 1 and its words
  };
  for (const int options : {0, kPageRecompute}) {
    RunPtr encoded(page_encode(dumps.data.data(), dumps.sizes.data(), options));
    ASSERT_EQ(page_status(encoded.get()), 0) << output(encoded, 0);
    EXPECT_EQ(output(encoded, 1), testing_support::demo_track().bytes());
    std::vector<std::vector<int>> map;
    for (const std::vector<std::string>& dump : entries(output(encoded, 2))) {
      map.emplace_back();
      for (const std::string& line : dump) map.back().push_back(std::stoi(line));
    }
    ASSERT_EQ(map.size(), 5U);
    for (const auto& c : cases) {
      const std::vector<int>& lines = map[static_cast<std::size_t>(c.dump)];
      ASSERT_LE(c.quobrin_line, lines.size()) << c.dump;
      EXPECT_EQ(lines[c.quobrin_line - 1], c.line)
          << "dump " << c.dump << " line " << c.quobrin_line << " options " << options;
    }
    EXPECT_EQ(map[4][10 - 1], 0) << "the empty line between Wallsubsets holds nothing";
  }
}

// The track strip: each section's record count and its lines in wallsdat.txt
// and elevdat.txt as quobrin writes them, and which sections an edit touched.
TEST(PageCore, SectionsGiveTheStripItsCountsLinesAndEdits) {
  const std::string demo = testing_support::demo_track().bytes();
  const std::string edited = rebuilt_with(4, "0000000300", "0000000301");
  ASSERT_FALSE(edited.empty());
  RunPtr alone(page_sections(demo.data(), demo.size(), nullptr, 0));
  // Each entry: records, its Wallsubset# line, its first elevation row's
  // line, edited, and the dumps those lines are in (walls 4, elevation 2).
  using Entry = std::vector<std::string>;
  const auto entry = [](int records, int walls_line, int elevation_line, bool touched) {
    return Entry{std::to_string(records),
                 std::to_string(walls_line),
                 std::to_string(elevation_line),
                 touched ? "1" : "0",
                 "4",
                 "2"};
  };
  EXPECT_EQ(entries(output(alone, 1)),
            (std::vector<Entry>{entry(1, 5, 4, false), entry(0, 11, 5, false)}));
  RunPtr against(page_sections(edited.data(), edited.size(), demo.data(), demo.size()));
  EXPECT_EQ(entries(output(against, 1)),
            (std::vector<Entry>{entry(1, 5, 4, true), entry(0, 11, 5, false)}));
  RunPtr broken(page_sections(demo.data(), 100, nullptr, 0));
  EXPECT_EQ(page_status(broken.get()), 1);
  EXPECT_EQ(output(broken, 1), "");
}

// tavmerk's 28 bytes go over the start of the packed file; the rest of it
// stays, and a file shorter than 28 bytes, or none, becomes those 28 bytes.
TEST(PageCore, PatchKeepsTheRestOfThePackedFile) {
  const std::string header = "packed.3do\n1\n2\n3\nx\n4\n5\nABCDEFGH";
  const std::string block("\1\0\0\0\2\0\0\0\3\0\0\0\4\0\0\0\5\0\0\0ABCDEFGH", 28);
  const std::string long_file = std::string(28, 'p') + "the rest of the packed file";
  struct Case {
    const char* name;
    const char* packed;  // null for no packed file
    std::size_t size;
    std::string patched;
  } cases[] = {
      {"longer than 28 bytes", long_file.data(), long_file.size(), block + long_file.substr(28)},
      {"shorter than 28 bytes", "short", 5, block},
      {"none", nullptr, 0, block},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunPtr run(page_patch(header.data(), header.size(), c.packed, c.size));
    EXPECT_EQ(page_status(run.get()), 0) << output(run, 0);
    EXPECT_EQ(output(run, 1), c.patched);
    EXPECT_EQ(output(run, 2), "packed.3do");
  }
}

}  // namespace
