// dravolt end to end on the mistakes people make when they edit the dumps by
// hand: a number typed twice or deleted, a line added or removed, a
// Wallsubset or grass row added without raising the header, a file saved in
// another encoding, dumps of two tracks mixed. Each is pointed out at its
// line; what the dumps' layout tolerates still reads as it should.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <stdexcept>

#include "encoder/track_encoder.h"
#include "tests/dravolt_console.h"
#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::crlf;
using testing_support::on_console;
using testing_support::ScratchDir;

// These are joined in the order in which dravolt opens the dumps. As the whole output is compared,
// an expected text that stops after kElevation also demands that the grass and walls dumps were
// never opened.
const std::string& kBanner = testing_support::kDravoltBanner;
const std::string& kHeader = testing_support::kOpenedHeader;
const std::string& kSections = testing_support::kOpenedSections;
const std::string& kElevation = testing_support::kOpenedElevation;
const std::string& kGrass = testing_support::kOpenedGrass;
// Also holds the "Writing NEWTRACK.trk File..." line, so mistakes in wallsdat.txt are reported
// after that line, and its presence does not mean that a track was written; kWritten alone says
// so.
const std::string& kWalls = testing_support::kOpenedWalls;
const std::string& kWritten = testing_support::kTrackWritten;

// Two sections (Wallsubsets of 2 and 1 records), two elevation rows, three
// grass rows; header words 0 to 2 unlike any label.
track::TrackImage edited_track() {
  // The sizes built here give the numbers that the cases expect. A Wallsubset takes 13 words and 5
  // more for each record, so the first is (13 + 2 * 5) * 4 = 92 bytes, which is where
  // trksectionptr entry 1 points. The second is (13 + 5) * 4 = 72 bytes, which brings header word
  // 6 to 164. Three grass rows of 12 bytes each make header word 5 36.
  testing_support::TrackBuilder b;
  b.header_word(0, 111).header_word(1, -222).header_word(2, 333);
  b.section(testing_support::wallsubset(1, 2)).section(testing_support::wallsubset(2, 1));
  return b.grass({1, 2, 3, 4, 5, 6, 7, 8, 9}).image();
}

// The dump with `from` replaced by `to`, both written with "\n" for CR LF.
std::function<std::string(std::string)> replace(std::string from, std::string to) {
  // Both texts are converted once, when the case is built, and the closure owns them, so the edit
  // outlives the arguments. The "\n" in a search text therefore matches only a full CR LF in the
  // dump.
  return [from = crlf(from), to = crlf(to)](std::string text) {
    // Only the first match is changed, so `from` must be long enough to reach the intended row
    // before any other. A short text such as "0000000006 \n" works because it ends a line at one
    // place first.
    const std::size_t at = text.find(from);
    // Without this, an edit whose text is no longer in the dump would run on unedited files, and a
    // case that expects the unedited track to be written would pass without testing anything.
    if (at == std::string::npos) throw std::runtime_error("no \"" + from + "\" in the dump");
    return text.replace(at, from.size(), to);
  };
}

std::string utf16_little_endian(const std::string& text) {
  std::string out = "\xFF\xFE";
  // The braces matter: they make a string of the two characters c and NUL, while parentheses would
  // pick the constructor that takes a count and give c copies of NUL.
  for (char c : text) out += std::string{c, '\0'};
  return out;
}

const std::string kMismatch =
    ": a number or a line may be missing or extra, or the count be wrong; make the records and the "
    "count agree.\n";

// The dumps into `dir`, `file` of them edited.
void write_edited_dumps(const ScratchDir& dir, const testing_support::DumpSet& dumps,
                        const std::string& file,
                        const std::function<std::string(std::string)>& edit) {
  // dumps.files and track::kDumps are matched by index alone, so both must keep the same order;
  // otherwise a dump's text would be written under another dump's name.
  for (std::size_t k = 0; k < dumps.files.size(); ++k) {
    // A copy, since the formatted dumps are shared by all the cases of a run and one case's edit
    // must not reach the next.
    std::string text(dumps.files[k]->view());
    // `file` has to equal one of the kDumps names exactly. With any other spelling no dump is
    // edited and nothing reports it here.
    if (track::kDumps[k].file_name == file) text = edit(text);
    dir.write(track::kDumps[k].file_name, text);
  }
}

// The two record lines of Wallsubset 0.
const std::string kWallsubset0Records =
    "0000000001 0000000002 0000000003 0000000004 0000000005 \n"
    "0000000006 0000000007 0000000008 0000000009 0000000010 \n";

// A dump of a track edited, and what dravolt then does.
struct EditCase {
  const char* name;
  const char* file;
  std::function<std::string(std::string)> edit;
  // Written with "\n" line ends and compared in full. Its ending also sets the rest of the case:
  // if it ends with kWritten, status 0 and a new track are expected, otherwise status 1 and the
  // earlier track untouched.
  std::string console;  // after the banner
  // Looked at only when the console ends with kWritten; in a case that fails, its value has no
  // effect.
  bool same_track;      // newtrack.trk is the unedited track
  // Last, and with a default, so that cases run without options can leave it out.
  std::vector<std::string> args = {};
};

// Each case run on the dumps of `image` beside an earlier newtrack.trk:
// its console, its status, the same files after as before, and
// newtrack.trk replaced only when the console says it is written.
void expect_edits(const track::TrackImage& image, std::span<const EditCase> cases) {
  // The expected bytes come from the image itself and not from the dumps, so a case with
  // same_track set also checks that the dumps carry the whole track through to the file.
  const std::string track = testing_support::track_file_bytes(image);
  const testing_support::DumpSet dumps = testing_support::format_dumps(image);
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that neither an edited dump nor a written track from one case
    // can affect the next.
    ScratchDir dir;
    write_edited_dumps(dir, dumps, c.file, c.edit);
    // With a newtrack.trk already there, a failing run that deletes, empties or overwrites it is
    // caught. It also lets one check of the folder serve both outcomes: a successful run replaces
    // a file that exists, so the list of entries stays the same.
    dir.write("newtrack.trk", "earlier track");
    // Taken after the dumps and the earlier track are in place and before the run, so that the
    // comparison below catches any file that dravolt leaves behind, whether it succeeds or fails.
    const std::vector<std::string> before = dir.entries();
    auto r = testing_support::run_program(DRAVOLT_PATH, c.args, dir.path());
    // The whole output must match, so a warning too many fails a case just as a missing one does.
    // That is how the cases with no message between the opening lines and kWritten show that an
    // edit is accepted silently.
    EXPECT_EQ(r.out, on_console(kBanner + c.console));
    // Derived from the expected text and not from the run, so what dravolt prints cannot loosen
    // the checks below.
    const bool written = c.console.ends_with(kWritten);
    EXPECT_EQ(r.status, written ? 0 : 1);
    EXPECT_EQ(dir.entries(), before);
    const std::string after = dir.read("newtrack.trk");
    if (written) {
      // Compared as a truth value so that same_track == false demands a file that differs from the
      // unedited track, rather than skipping the check. A failure then also prints two booleans
      // instead of the bytes of a track.
      EXPECT_EQ(after == track, c.same_track);
    } else {
      EXPECT_EQ(after, "earlier track");
    }
  }
}

TEST(DravoltEditChecks, MistakesArePointedOutAtTheirLine) {
  // An extra number moves each later label out of its place. A 9 added to row 002 of headrdat.txt
  // puts the labels of rows 003 to 015 off, the 13 more that differ; a 7 added to row 014 leaves
  // only row 015, hence 1 more. In grassdat.txt with --recompute, the rows are read to the end of
  // the file instead of up to header word 5: 13 numbers are then three rows of 4 and one number
  // over, reported as a label without values.
  const EditCase cases[] = {
      {"extra number in headrdat.txt", "headrdat.txt",
       replace(" 015 0000000000\n", " 015 0000000000 7\n"),
       kHeader +
           "WARNING: headrdat.txt:19: the numbers on this line (3) do not make whole rows of a "
           "label and 1 value: a number may be missing or extra on it.\n"
           "headrdat.txt:20: the numbers from this line on are not read, since the header's counts "
           "call for no more; delete them, or raise the header word that counts these rows.\n",
       false},
      {"extra number early in headrdat.txt: the later labels are counted", "headrdat.txt",
       replace(" 002 0000000333\n", " 002 0000000333 9\n"),
       kHeader +
           "WARNING: headrdat.txt:6: the numbers on this line (3) do not make whole rows of a "
           "label and 1 value: a number may be missing or extra on it.\n"
           "WARNING: headrdat.txt: 13 more row labels differ.\n"
           "headrdat.txt:20: the numbers from this line on are not read, since the header's counts "
           "call for no more; delete them, or raise the header word that counts these rows.\n",
       false},
      {"extra number late in headrdat.txt", "headrdat.txt",
       replace(" 014 0000000000\n", " 014 0000000000 7\n"),
       kHeader +
           "WARNING: headrdat.txt:18: the numbers on this line (3) do not make whole rows of a "
           "label and 1 value: a number may be missing or extra on it.\n"
           "WARNING: headrdat.txt: 1 more row label differs.\n"
           "headrdat.txt:20: the numbers from this line on are not read, since the header's counts "
           "call for no more; delete them, or raise the header word that counts these rows.\n",
       false},
      {"missing number in headrdat.txt", "headrdat.txt", replace(" 002 0000000333\n", " 002\n"),
       kHeader + "WARNING: headrdat.txt:6: the numbers on this line (1) do not make whole rows of "
                 "a label and 1 value: a number may be missing or extra on it.\n"
                 "headrdat.txt:21: a number is due but the file ends.\n",
       false},
      {"extra number in sctndat.txt", "sctndat.txt",
       replace("000 0000000000\n", "000 0000000000 9\n"),
       kHeader + kSections +
           "WARNING: sctndat.txt:4: the numbers on this line (3) do not make whole rows of a label "
           "and 1 value: a number may be missing or extra on it.\n"
           "sctndat.txt:5: the numbers from this line on are not read, since the header's counts "
           "call for no more; delete them, or raise the header word that counts these rows.\n",
       false},
      {"missing number in sctndat.txt", "sctndat.txt", replace("000 0000000000\n", "000\n"),
       kHeader + kSections +
           "WARNING: sctndat.txt:4: the numbers on this line (1) do not make whole rows of a label "
           "and 1 value: a number may be missing or extra on it.\n"
           "sctndat.txt:6: a number is due but the file ends.\n",
       false},
      {"extra number at the end of line 4 of elevdat.txt", "elevdat.txt",
       replace("0000000008 \n", "0000000008 5 \n"),
       kHeader + kSections + kElevation +
           "WARNING: elevdat.txt:4: the numbers on this line (10) do not make whole rows of a "
           "label and 8 values: a number may be missing or extra on it.\n"
           "elevdat.txt:5: the numbers from this line on are not read, since the header's counts "
           "call for no more; delete them, or raise the header word that counts these rows.\n",
       false},
      // Named by its code, not by its bytes, which a console may not show.
      {"minus sign typed by a word processor", "elevdat.txt",
       replace("0000000004 ",
               "\xE2\x88\x92"
               "0000000004 "),
       kHeader + kSections + kElevation +
           "elevdat.txt:4: U+2212 is not a character the dumps can hold (the minus sign is -).\n",
       false},
      {"missing number in elevdat.txt", "elevdat.txt", replace("0000000004 ", ""),
       kHeader + kSections + kElevation +
           "WARNING: elevdat.txt:4: the numbers on this line (8) do not make whole rows of a label "
           "and 8 values: a number may be missing or extra on it.\n"
           "elevdat.txt:6: a number is due but the file ends.\n",
       false},
      {"extra number in grassdat.txt", "grassdat.txt", replace("0000000006 \n", "0000000006 5 \n"),
       kHeader + kSections + kElevation + kGrass +
           "WARNING: grassdat.txt:5: the numbers on this line (5) do not make whole rows of a "
           "label and 3 values: a number may be missing or extra on it.\n"
           "grassdat.txt:6: the grass rows from this line on lie past header word 5 and are "
           "not read; run dravolt --recompute to read them, or delete them.\n",
       false},
      {"missing number in grassdat.txt", "grassdat.txt", replace("0000000002 ", ""),
       kHeader + kSections + kElevation + kGrass +
           "WARNING: grassdat.txt:4: the numbers on this line (3) do not make whole rows of a "
           "label and 3 values: a number may be missing or extra on it.\n"
           "grassdat.txt:7: a number is due but the file ends; if a grass row was removed, lower "
           "header word 5 by 12 for each row removed, or run dravolt --recompute.\n",
       false},
      {"extra number in grassdat.txt, with --recompute",
       "grassdat.txt",
       replace("0000000006 \n", "0000000006 5 \n"),
       kHeader + kSections + kElevation + kGrass +
           "WARNING: grassdat.txt:5: the numbers on this line (5) do not make whole rows of a "
           "label and 3 values: a number may be missing or extra on it.\n"
           "grassdat.txt:6: a row label without values.\n",
       false,
       {"--recompute"}},
      {"grass row added without raising header word 5", "grassdat.txt",
       replace("0000000009 \n", "0000000009 \n003 0000000010 0000000011 0000000012 \n"),
       kHeader + kSections + kElevation + kGrass +
           "grassdat.txt:7: the grass rows from this line on lie past header word 5 and are "
           "not read; run dravolt --recompute to read them, or delete them.\n",
       false},
      {"extra number in the middle of a Wallsubset", "wallsdat.txt",
       replace("0000000000 \n0000000000 0000000000 0000000000 0000000002 \n",
               "0000000000 5 \n0000000000 0000000000 0000000000 0000000002 \n"),
       kHeader + kSections + kElevation + kGrass + kWalls +
           "wallsdat.txt:8: Wallsubset 0: its record count, 0, calls for 0 values, but 11 stand "
           "before Wallsubset#1" +
           kMismatch,
       false},
      {"extra number at the end of a Wallsubset", "wallsdat.txt",
       replace("0000000010 \n", "0000000010 5 \n"),
       kHeader + kSections + kElevation + kGrass + kWalls +
           "wallsdat.txt:10: Wallsubset 0: its record count, 2, calls for 10 values, but 11 stand "
           "before Wallsubset#1" +
           kMismatch,
       false},
      {"missing number in a wall record", "wallsdat.txt",
       replace("0000000003 0000000004", "0000000004"),
       kHeader + kSections + kElevation + kGrass + kWalls +
           "wallsdat.txt:12: Wallsubset 0: its record count, 2, calls for 10 values, but 9 stand "
           "before Wallsubset#1" +
           kMismatch,
       false},
      {"deleted empty line before a Wallsubset", "wallsdat.txt",
       replace(kWallsubset0Records + "\nWallsubset#1\n", kWallsubset0Records + "Wallsubset#1\n"),
       kHeader + kSections + kElevation + kGrass + kWalls + kWritten, true},
      {"added lines before a Wallsubset", "wallsdat.txt",
       replace("\nWallsubset#1\n", "\n\nnote: the hairpin\nwallsubset #1\n"),
       kHeader + kSections + kElevation + kGrass + kWalls + kWritten, true},
      {"record count line deleted, with --recompute",
       "wallsdat.txt",
       replace("0000000000 0000000000 0000000000 0000000002 \n", ""),
       kHeader + kSections + kElevation + kGrass + kWalls +
           "wallsdat.txt:11: Wallsubset 0: its record count, 4, calls for 20 values, but 6 stand "
           "before Wallsubset#1" +
           kMismatch,
       false,
       {"--recompute"}},
      // A record added in plain mode is named at the count of the Wallsubset
      // that outgrew the table, with the remedy.
      {"wall record added without raising header word 6", "wallsdat.txt",
       replace("0000000002 \n" + kWallsubset0Records,
               "0000000003 \n" + kWallsubset0Records + "1 2 3 4 5 \n"),
       kHeader + kSections + kElevation + kGrass + kWalls +
           "wallsdat.txt:8: Wallsubset 0 holds more walls numbers than header word 6 (164) "
           "leaves room for; run dravolt --recompute, or raise header word 6 by 20 for each "
           "record added.\n",
       false},
      // Only a count's low 16 bits are read, as a count that a deleted line
      // left in its place shows.
      {"record count beyond 16 bits", "wallsdat.txt",
       replace("0000000002 \n" + kWallsubset0Records, "0000065539 \n" + kWallsubset0Records),
       kHeader + kSections + kElevation + kGrass + kWalls +
           "wallsdat.txt:12: Wallsubset 0: its record count, 65539 (only its low 16 bits, 3, "
           "count), calls for 15 values, but 10 stand before Wallsubset#1" +
           kMismatch,
       false},
      {"Wallsubset added without raising header word 4", "wallsdat.txt",
       [](std::string walls) {
         // Appends a Wallsubset that is well formed in itself: 3, 6 and 4 numbers, the last of
         // them a record count of 0, so no records follow. What is wrong is only that header word
         // 4 still calls for 2, and the error has to be about that and name the new heading's
         // line.
         return walls + crlf(
                            "\nWallsubset#2\n0000000003 0000000000 0000000000 \n"
                            "0000000000 0000000000 0000000000 0000000000 0000000000 0000000000 \n"
                            "0000000000 0000000000 0000000000 0000000000 \n");
       },
       kHeader + kSections + kElevation + kGrass + kWalls +
           "wallsdat.txt:18: a Wallsubset# line after the last of the 2 Wallsubsets that header "
           "word 4 calls for; raise header word 4 and add the section's rows to sctndat.txt and "
           "elevdat.txt, or delete that Wallsubset.\n",
       false},
      {"number on a heading line", "elevdat.txt",
       replace("meaning of values.\n", "meaning of values. 5\n"),
       kHeader + kSections + kElevation +
           "elevdat.txt:3: the first 3 lines are skipped, so the number 5 on this line would not "
           "be read; delete it, or move it into its row below line 3.\n",
       false},
      // The version "1.0F" is no number; a number typed after it is.
      {"number on the version line", "sctndat.txt", replace("1.0F Release\n", "1.0F Release 7\n"),
       kHeader + kSections +
           "sctndat.txt:1: the first 3 lines are skipped, so the number 7 on this line would not "
           "be read; delete it, or move it into its row below line 3.\n",
       false},
      {"number in line 2 beside the track name", "grassdat.txt",
       replace("Release copy.\n", "Release copy. -7\n"),
       kHeader + kSections + kElevation + kGrass +
           "grassdat.txt:2: the first 3 lines are skipped, so the number -7 on this line would not "
           "be read; delete it, or move it into its row below line 3.\n",
       false},
      {"text after the last row", "sctndat.txt",
       replace("001 0000000092\n", "001 0000000092\nend of table\n"),
       kHeader + kSections +
           "WARNING: sctndat.txt:6: the text from this line on is not read; the header's counts "
           "need no more.\n" +
           kElevation + kGrass + kWalls + kWritten,
       true},
      {"mistyped number after the last row", "sctndat.txt",
       replace("001 0000000092\n", "001 0000000092\n0x10\n"),
       kHeader + kSections +
           "sctndat.txt:6: the numbers from this line on are not read, since the header's counts "
           "call for no more; delete them, or raise the header word that counts these rows.\n",
       false},
      {"Ctrl-Z before a grass row, with --recompute",
       "grassdat.txt",
       replace("\n002 ",
               "\n\x1a"
               "002 "),
       kHeader + kSections + kElevation + kGrass +
           "grassdat.txt:6: a Ctrl-Z (byte 26) ends the text here, as DOS text mode reads it, but "
           "numbers follow it that would not be read; delete the Ctrl-Z.\n",
       false,
       {"--recompute"}},
      {"elevdat.txt saved with CR alone at each line end", "elevdat.txt",
       [](std::string text) {
         // Removes every LF and leaves the CRs, which replace() cannot do since it changes one
         // place. The text then has no line end that counts, so all of it would fall within the
         // skipped heading lines; the message therefore names the file without a line number.
         std::erase(text, '\n');
         return text;
       },
       kHeader + kSections + kElevation +
           "elevdat.txt: its lines end in a carriage return alone (CR), which is no line end "
           "here, so the whole file reads as its first line; save it with CR LF or LF line "
           "ends.\n",
       false},
      {"Wallsubset# line with another number", "wallsdat.txt",
       replace("Wallsubset#1", "Wallsubset#7"),
       kHeader + kSections + kElevation + kGrass + kWalls + kWritten, true},
      {"mistyped number", "elevdat.txt", replace("0000000003 ", "2,819 "),
       kHeader + kSections + kElevation +
           "elevdat.txt:4: a number is due but \"2,819\" stands there.\n",
       false},
      {"value beyond 32 bits", "elevdat.txt", replace("0000000003 ", "4294967596 "),
       kHeader + kSections + kElevation + "elevdat.txt:4: 4294967596 does not fit in 32 bits.\n",
       false},
      {"negative value beyond 32 bits", "wallsdat.txt",
       replace("0000000003 0000000004", "-30000000000 0000000004"),
       kHeader + kSections + kElevation + kGrass + kWalls +
           "wallsdat.txt:9: -30000000000 does not fit in 32 bits.\n",
       false},
      {"label beyond 32 bits", "grassdat.txt", replace("\n001 ", "\n4294967297 "),
       kHeader + kSections + kElevation + kGrass +
           "grassdat.txt:5: 4294967297 does not fit in 32 bits.\n",
       false},
      {"largest values as words", "elevdat.txt",
       replace("0000000003 0000000004", "4294967295 -2147483648"),
       kHeader + kSections + kElevation + kGrass + kWalls + kWritten, false},
      {"headrdat.txt saved as UTF-16", "headrdat.txt", utf16_little_endian,
       kHeader +
           "headrdat.txt:4: a number is due but \"\\x00\" stands there, which looks like UTF-16 "
           "text: save it as plain text.\n",
       false},
      {"headrdat.txt saved with a UTF-8 byte order mark", "headrdat.txt",
       [](std::string text) { return "\xEF\xBB\xBF" + text; },
       kHeader + kSections + kElevation + kGrass + kWalls + kWritten, true},
      {"elevdat.txt of another track", "elevdat.txt",
       replace("Data elevdat.txt for t.trk.", "Data elevdat.txt for other.trk."),
       kHeader + kSections + kElevation +
           "WARNING: the text files come from different tracks: headrdat.txt for t.trk, "
           "elevdat.txt for other.trk.\n" +
           kGrass + kWalls + kWritten,
       true},
      {"elevdat.txt of a track whose name holds terminal escapes", "elevdat.txt",
       replace("Data elevdat.txt for t.trk.", "Data elevdat.txt for \x1b]0;PWNED\a\x1b[2J.trk."),
       kHeader + kSections + kElevation +
           "WARNING: the text files come from different tracks: headrdat.txt for t.trk, "
           "elevdat.txt for ?]0;PWNED??[2J.trk.\n" +
           kGrass + kWalls + kWritten,
       true},
      {"track named in another case", "wallsdat.txt",
       replace("Data wallsdat.txt for t.trk.", "Data wallsdat.txt for T.TRK."),
       kHeader + kSections + kElevation + kGrass + kWalls + kWritten, true},
  };
  // The cases depend on the values in edited_track(), both for the texts they search and for the
  // numbers they expect. With the record count line deleted, for example, the first four numbers
  // of the records, 1 to 4, take its place: the count becomes 4 and calls for 20 values, while 10
  // - 4 = 6 are left. Changing the records there means working out such numbers again.
  expect_edits(edited_track(), cases);
}

// --strict (or -s) turns each warning into a failure: the warnings as they
// are, one line that says so, status 1, and the folder as it was; a run
// without warnings writes the track as ever.
TEST(DravoltEditChecks, StrictStopsAtWarnings) {
  // Stands where kWritten would, so expect_edits() asks for status 1 and the earlier track
  // untouched, although the "Writing NEWTRACK.trk File..." line of kWalls has already been
  // printed.
  const std::string kStopped = "Stopped by --strict: newtrack.trk was not written.\n";
  // Cases that must stop stand beside cases that must not. The pointer entry 90 differs from the
  // 92 bytes that Wallsubset 0 takes, which is a warning. The label 01 has the same value as 001
  // and draws no message. The removed grass row draws a NOTE, which --strict lets pass, and header
  // word 5 goes from 3 * 12 = 36 to 2 * 12 = 24.
  const EditCase cases[] = {
      {"a dump of another track",
       "elevdat.txt",
       replace("Data elevdat.txt for t.trk.", "Data elevdat.txt for other.trk."),
       kHeader + kSections + kElevation +
           "WARNING: the text files come from different tracks: headrdat.txt for t.trk, "
           "elevdat.txt for other.trk.\n" +
           kGrass + kWalls + kStopped,
       false,
       {"--strict"}},
      {"a stale trksectionptr entry",
       "sctndat.txt",
       replace("001 0000000092\n", "001 0000000090\n"),
       kHeader + kSections + kElevation + kGrass + kWalls +
           "WARNING: sctndat.txt:5: trksectionptr entry 1 is 90 but Wallsubset 1 starts at byte "
           "92.\n"
           "Run dravolt --recompute to compute header words 5 and 6 and the trksectionptr table "
           "from the text files.\n" +
           kStopped,
       false,
       {"-s"}},
      {"a row label off",
       "grassdat.txt",
       replace("\n001 ", "\n01 "),
       kHeader + kSections + kElevation + kGrass + kWalls + kWritten,
       true,
       {"--strict", "--recompute"}},
      {"grass rows removed, with --recompute: a note, which does not count",
       "grassdat.txt",
       replace("\n001 0000000004 0000000005 0000000006 \n", "\n"),
       kHeader + kSections + kElevation + kGrass +
           "NOTE: grassdat.txt:5: rows were added or removed above this line; rows are read in "
           "order and their labels are not read.\n" +
           kWalls + "Recomputed header word 5: 36 -> 24.\n" + kWritten,
       false,
       {"--recompute", "-s"}},
      {"no warning",
       "wallsdat.txt",
       [](std::string text) { return text; },
       kHeader + kSections + kElevation + kGrass + kWalls + kWritten,
       true,
       {"--strict"}},
  };
  expect_edits(edited_track(), cases);
}

// grassdat.txt of 200 rows: whole rows added or removed are a note with
// --recompute, which reads the rows in order; a line with a number too few
// or too many is named itself; rows two to a line are no mistake.
TEST(DravoltEditChecks, GrassRowsAddedOrRemoved) {
  std::vector<int32_t> grass(600);
  // Row r holds 3r, 3r + 1 and 3r + 2, so the text of row 100 (300, 301, 302) occurs once and
  // replace() cannot hit another row.
  for (std::size_t k = 0; k < grass.size(); ++k) grass[k] = static_cast<int32_t>(k);
  const track::TrackImage image = testing_support::TrackBuilder().grass(grass).image();
  const std::string kRow100 = "100 0000000300 0000000301 0000000302 \n";
  // The old value is 200 rows * 12 bytes = 2400, and each case appends the new one: 2412 for 201
  // rows, 2388 for 199. A single deleted number leaves 799 numbers, that is 199 whole rows, a
  // label and two values, so the result is 199 * 12 + 8 = 2396.
  const std::string kRecomputed = "Recomputed header word 5: 2400 -> ";
  // Ends before kWalls because messages about grass rows come before wallsdat.txt is opened; cases
  // that get further add kWalls themselves.
  const std::string kOpenedAll = kHeader + kSections + kElevation + kGrass;
  const char* kGrassFile = "grassdat.txt";
  const std::string kAdded = "100 0000000007 0000000008 0000000009 \n" + kRow100;
  // One value short, so the label 101 on the next line is read as the third value of row 100 and
  // everything after it moves up one place.
  const std::string kShort = "100 0000000300 0000000301 \n";
  // The last case joins rows 100 and 101 on one line: 8 numbers are two whole rows of a label and
  // 3 values, so no warning is due and the track comes out unchanged. The check is on whole rows
  // to a line, not on one row to a line.
  const EditCase cases[] = {
      {"a row added",
       kGrassFile,
       replace(kRow100, kAdded),
       kOpenedAll +
           "NOTE: grassdat.txt:105: rows were added or removed above this line; rows are read in "
           "order and their labels are not read.\n" +
           kWalls + kRecomputed + "2412.\n" + kWritten,
       false,
       {"-r"}},
      {"a row removed",
       kGrassFile,
       replace(kRow100, ""),
       kOpenedAll +
           "NOTE: grassdat.txt:104: rows were added or removed above this line; rows are read in "
           "order and their labels are not read.\n" +
           kWalls + kRecomputed + "2388.\n" + kWritten,
       false,
       {"-r"}},
      {"a number deleted, with --recompute",
       kGrassFile,
       replace(kRow100, kShort),
       kOpenedAll +
           "WARNING: grassdat.txt:104: the numbers on this line (3) do not make whole rows of a "
           "label and 3 values: a number may be missing or extra on it.\n"
           "WARNING: grassdat.txt: 98 more row labels differ.\n" +
           kWalls + kRecomputed + "2396.\n" + kWritten,
       false,
       {"-r"}},
      {"a number deleted", kGrassFile, replace(kRow100, kShort),
       kOpenedAll +
           "WARNING: grassdat.txt:104: the numbers on this line (3) do not make whole rows of a "
           "label and 3 values: a number may be missing or extra on it.\n"
           "grassdat.txt:204: a number is due but the file ends; if a grass row was removed, lower "
           "header word 5 by 12 for each row removed, or run dravolt --recompute.\n",
       false},
      {"a row added, plain", kGrassFile, replace(kRow100, kAdded),
       kOpenedAll +
           "WARNING: grassdat.txt:105: row 101 is labelled 100: a number may be missing or extra "
           "before it.\n"
           "WARNING: grassdat.txt: 98 more row labels differ.\n"
           "grassdat.txt:204: the grass rows from this line on lie past header word 5 and are not "
           "read; run dravolt --recompute to read them, or delete them.\n",
       false},
      {"two rows to a line", kGrassFile, replace(" \n101 ", " 101 "),
       kOpenedAll + kWalls + kWritten, true},
  };
  expect_edits(image, cases);
}

}  // namespace
