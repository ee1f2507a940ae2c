// Every output of the three programs failing: with a full disk (a file size
// limit, or /dev/full) and with a folder where a file is due. Each case must
// print its message, end with status 1, leave no temporary or incomplete
// file, and leave an earlier good file of that name as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/dump_set.h"
#include "tests/scratch.h"
#include "tests/track_builder.h"
#include "track/dump_kinds.h"

namespace {

using testing_support::crlf;
using testing_support::ScratchDir;

// A track whose five dumps grow in the order they are written, so that a
// file size limit just below one dump's size fails that dump alone.
track::TrackImage growing_track() {
  testing_support::TrackBuilder b;
  for (int s = 0; s < 30; ++s) b.section(testing_support::wallsubset(s, 5));
  return b.widthtype(1).grass(std::vector<int32_t>(900, 3)).image();
}

std::vector<std::pair<std::string, std::string>> dumps_of(const track::TrackImage& image) {
  const testing_support::DumpSet dumps = testing_support::format_dumps(image);
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t k = 0; k < dumps.files.size(); ++k) {
    out.emplace_back(track::kDumps[k].file_name, std::string(dumps.files[k]->view()));
  }
  return out;
}

enum class Fault { full_disk, folder, console };

struct Case {
  std::string output;  // the file that fails
  Fault fault;
  std::string program;
  std::string message;  // last console line expected, "" for a failed console
};

std::string describe(const Case& c) {
  return c.program + " " + c.output +
         (c.fault == Fault::full_disk ? " full disk"
          : c.fault == Fault::folder  ? " folder"
                                      : "");
}

TEST(FaultInjection, EveryOutputFailingLeavesNothingBroken) {
  const track::TrackImage image = growing_track();
  const auto dumps = dumps_of(image);
  for (std::size_t k = 1; k < dumps.size(); ++k) {
    ASSERT_GT(dumps[k].second.size(), dumps[k - 1].second.size()) << dumps[k].first;
  }
  std::vector<Case> cases;
  for (const auto& [name, text] : dumps) {
    cases.push_back({name, Fault::full_disk, QUOBRIN_PATH, "Can not write " + name + ". \n"});
    cases.push_back({name, Fault::folder, QUOBRIN_PATH, "Can not open " + name + ". \n"});
  }
  cases.push_back(
      {"newtrack.trk", Fault::full_disk, DRAVOLT_PATH, "Can not write newtrack.trk.\n"});
  cases.push_back({"newtrack.trk", Fault::folder, DRAVOLT_PATH, "Can not open newtrack.trk.\n"});
  cases.push_back(
      {"packed.3do", Fault::full_disk, TAVMERK_PATH, "Can not write the file packed.3do.\n"});
  cases.push_back(
      {"packed.3do", Fault::folder, TAVMERK_PATH, "Can not open the file packed.3do.\n"});
  for (const char* program : {QUOBRIN_PATH, DRAVOLT_PATH, TAVMERK_PATH}) {
    cases.push_back({"standard output", Fault::console, program, ""});
  }

  const std::string track = testing_support::track_file_bytes(image);
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c));
    ScratchDir dir;
    dir.write("t.trk", track);
    dir.write("PFLAVOR.EXE", "");
    dir.write("HEADER.TXT", "packed.3do\n1\n2\n3\nx\n4\n5\nABCDEFGH");
    if (c.program != QUOBRIN_PATH) {
      for (const auto& [name, text] : dumps) dir.write(name, text);
    }
    testing_support::RunLimits limits;
    const std::string earlier = "an earlier good file of 32 bytes";
    if (c.fault == Fault::folder) {
      if (dir.exists(c.output)) ::unlink(dir.file(c.output).c_str());
      dir.make_folder(c.output);
    } else if (c.fault == Fault::full_disk) {
      // The patch target is 32 bytes, so only a limit below 28 stops the patch;
      // a dump or the track fails at one byte below its own size.
      auto it =
          std::find_if(dumps.begin(), dumps.end(), [&](auto& d) { return d.first == c.output; });
      limits.file_size_limit = c.program == TAVMERK_PATH ? 20
                               : it != dumps.end()       ? static_cast<long>(it->second.size()) - 1
                                                         : static_cast<long>(track.size()) - 1;
      dir.write(c.output, earlier);
    } else {
      limits.stdout_path = "/dev/full";
    }
    auto before = dir.entries();

    auto r = testing_support::run_program(c.program, {"t.trk"}, dir.path(), limits);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    if (!c.message.empty()) {
      EXPECT_TRUE(r.out.ends_with(crlf(c.message))) << r.out;
    }
    if (c.fault == Fault::full_disk) {
      EXPECT_EQ(dir.read(c.output), earlier);
    }

    // Nothing new but the outputs finished before the failing one.
    auto after = dir.entries();
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    for (const std::string& name : added) {
      auto it = std::find_if(dumps.begin(), dumps.end(), [&](auto& d) { return d.first == name; });
      ASSERT_NE(it, dumps.end()) << "left behind: " << name;
      EXPECT_EQ(dir.read(name), it->second);
    }
  }
}

}  // namespace
