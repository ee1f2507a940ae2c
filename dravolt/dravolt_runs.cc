#include "dravolt/dravolt_runs.h"

#include <functional>
#include <string>
#include <vector>

#include "base/dos_names.h"
#include "base/formatted.h"
#include "base/shown_text.h"
#include "base/system.h"
#include "encoder/encode.h"
#include "os/file_set.h"
#include "os/files.h"
#include "os/run.h"
#include "track/dump_kinds.h"

namespace dravolt {
namespace {

// The folder as it stands before a dump's name: "a/", or empty for the
// current folder.
std::string dump_folder(const std::string& folder) {
  if (folder.empty()) return folder;
  const bool ends_in_separator =
      std::string_view(platform::kPathSeparators).find(folder.back()) != std::string_view::npos;
  return ends_in_separator ? folder : folder + platform::kFolderSeparator;
}

// Reads each dump of the folder, held open, when the run comes to it into
// the buffer of the one before, so that the five are never held together. The room is enough for
// the largest dump of the largest track; a larger file makes it grow.
class DumpsInTurn {
 public:
  explicit DumpsInTurn(const platform::OpenFolder& folder) : folder_(folder) {}

  const platform::FileRead& operator()(track::DumpKind kind) {
    platform::Bytes buffer = last_ ? std::move(*last_) : platform::Bytes();
    buffer.reserve(kRoom);
    last_ = platform::read_file(folder_.prefix() + track::dump_layout(kind).file_name,
                                encoder::kLongestDump, platform::Beyond::refused, nullptr,
                                std::move(buffer), &folder_);
    return last_;
  }

 private:
  static constexpr std::size_t kRoom = std::size_t{256} << 10;
  const platform::OpenFolder& folder_;
  platform::FileRead last_;
};

// Whether -o names the file that dravolt writes without it: newtrack.trk
// in the folder read, as DOS matches names.
bool is_plain_output(const std::string& output, const std::string& folder) {
  const std::string plain = dump_folder(folder) + encoder::kTrackFileName;
  if (output.size() != plain.size()) return false;
  const std::string_view separators = platform::kPathSeparators;
  for (std::size_t k = 0; k < plain.size(); ++k) {
    const bool both_separators = separators.find(output[k]) != std::string_view::npos &&
                                 separators.find(plain[k]) != std::string_view::npos;
    if (!both_separators && !platform::same_ignoring_case(output.substr(k, 1), plain.substr(k, 1)))
      return false;
  }
  return true;
}

// Whether -o's file may only be created: it is not the plain newtrack.trk
// and --force was not given.
bool creates_only(const platform::CommandLine& line) {
  const std::optional<std::string> output = line.value("--output");
  return output && !line.has("--force") &&
         !is_plain_output(*output, line.arguments.empty() ? "" : line.arguments[0]);
}

std::string exists_refusal(const std::string& output) {
  return platform::formatted(
      "dravolt: -o %s: that file exists; dravolt replaces it only with --force (-f).\n",
      platform::shown(output).c_str());
}

// Why the command line can not be carried out, or nothing: every folder
// and the -o name are looked at before any text file is read.
std::optional<std::string> refusal(const platform::CommandLine& line) {
  for (const std::string& folder : line.arguments) {
    if (!platform::is_folder(folder)) {
      return platform::formatted(
          "dravolt: %s is not a folder; dravolt reads the text files in a folder (see dravolt --help).\n",
          platform::shown(folder).c_str());
    }
  }
  const std::optional<std::string> output = line.value("--output");
  if (!output) return std::nullopt;
  if (line.arguments.size() > 1) {
    return std::string(
        "dravolt: -o names one track file, so it takes one folder at most; see dravolt --help.\n");
  }
  if (*output == "-") {
    return std::string(
        "dravolt: -o -: dravolt writes the track to a file, never to standard output; name a file.\n");
  }
  if (platform::is_folder(*output)) {
    return platform::formatted("dravolt: -o %s is a folder; name the track file to write.\n",
                               platform::shown(*output).c_str());
  }
  const std::string_view last = platform::last_component(*output);
  for (const track::DumpLayout& dump : track::kDumps) {
    if (platform::same_ignoring_case(last, dump.file_name)) {
      return platform::formatted(
          "dravolt: -o %s would write over one of the text files dravolt reads; name another file.\n",
          platform::shown(*output).c_str());
    }
  }
  if (platform::is_kept_beside(last)) {
    return platform::formatted(
        "dravolt: -o %s would write over a file that quobrin and dravolt keep beside the text files; name another file.\n",
        platform::shown(*output).c_str());
  }
  if (creates_only(line) && platform::entry_exists(*output)) return exists_refusal(*output);
  return std::nullopt;
}

// The track file that a folder's run writes.
std::string track_file_of(const platform::CommandLine& line, const std::string& folder) {
  return line.value("--output").value_or(dump_folder(folder) + encoder::kTrackFileName);
}

// The last line of a folder's run that succeeds, which -q keeps.
std::string closing_line(const platform::CommandLine& line, const std::string& folder) {
  if (!line.has("--check")) return " End of program.\n";
  return platform::formatted("Checked: %s would be written; nothing was.\n",
                             platform::shown(track_file_of(line, folder)).c_str());
}

// One folder's run: its status. With --check nothing is written.
int run_in(platform::Console& console, const platform::CommandLine& line,
           const std::string& folder) {
  encoder::EncodeOptions options;
  options.recompute = line.has("--recompute");
  options.strict = line.has("--strict");
  options.folder = dump_folder(folder);
  const std::string track_file = track_file_of(line, folder);
  platform::FolderLock lock(options.folder, "dravolt", line.has("--check"));
  // The temporaries of ended runs are removed as quobrin removes them: the
  // dumps' and the track's.
  std::vector<std::string> outputs = track::dump_file_names();
  outputs.push_back(encoder::kTrackFileName);
  if (!platform::enter_folder(console, lock, platform::LockKind::shared, track::dump_file_names(),
                              outputs, line.has("--check"))) {
    return 1;
  }
  DumpsInTurn dumps(lock.folder());
  platform::RunOutcome outcome =
      encoder::encode_run(std::ref(dumps), options, track::kNoMemoryLimit, track_file);
  if (creates_only(line)) {
    for (platform::OutputFile& file : outcome.files) file.mode = platform::OutputFile::Mode::create;
  }
  if (!line.has("--check")) return platform::carry_out(console, outcome, &lock.folder());
  const int status = platform::check_out(console, outcome);
  if (status == 0) console.print(closing_line(line, folder));
  return status;
}

}  // namespace

int rebuild_all(platform::Console& console, const platform::CommandLine& line) {
  if (std::optional<std::string> refused = refusal(line)) return console.fail(*refused);
  if (line.arguments.size() <= 1) {
    const std::string folder = line.arguments.empty() ? "" : line.arguments[0];
    return console.close(run_in(console, line, folder), closing_line(line, folder));
  }
  std::size_t failed = 0;
  for (const std::string& folder : line.arguments) {
    console.print(platform::formatted("\n== %s\n", platform::shown(folder).c_str()));
    if (run_in(console, line, folder) != 0) ++failed;
    if (!console.ok()) return 1;
  }
  const std::size_t done = line.arguments.size() - failed;
  const char* count = line.has("--check") ? (done == 1 ? "%zu folder checked, %zu failed.\n"
                                                       : "%zu folders checked, %zu failed.\n")
                                          : (done == 1 ? "%zu folder rebuilt, %zu failed.\n"
                                                       : "%zu folders rebuilt, %zu failed.\n");
  console.say(platform::formatted(count, done, failed));
  return console.status(failed == 0 ? 0 : 1);
}

}  // namespace dravolt
