#include "quobrin/quobrin_runs.h"

#include <array>

#include "base/dos_names.h"
#include "base/formatted.h"
#include "base/shown_text.h"
#include "decoder/track_compare.h"
#include "os/dos_name_lookup.h"
#include "os/files.h"
#include "os/platform_io.h"
#include "os/run.h"
#include "quobrin/earlier_dumps.h"
#include "quobrin/track_check.h"
#include "quobrin/track_folders.h"
#include "track/dump_kinds.h"

namespace decoder {
namespace {

// The folder to write into, made when missing; the refusal otherwise.
platform::Outcome<platform::Folder> folder_to_write(const std::string& name) {
  platform::Outcome<platform::Folder> out;
  const platform::Folder folder = platform::make_folder(name);
  if (folder.result == platform::FolderResult::not_a_folder) {
    out.refusal =
        platform::formatted("quobrin: %s is not a folder.\n", platform::shown(name).c_str());
  } else if (folder.result == platform::FolderResult::cannot_make) {
    out.refusal = platform::formatted("quobrin: Can not make the folder %s.\n",
                                      platform::shown(name).c_str());
  } else {
    out.emplace(folder);
  }
  return out;
}

// The track that the earlier dumps in `folder` name on line 2, when it
// stands beside them: its last part only, in their folder, a plain file
// and no link, read no further than the decoder reads.
std::optional<DecodeInput> named_track_beside(const encoder::DumpFiles& earlier,
                                              const platform::OpenFolder& folder) {
  const std::optional<std::string> named = named_track(earlier);
  if (!named) return std::nullopt;
  const platform::DosName found = platform::find_dos_name_in(
      folder, folder.prefix() + std::string(platform::last_component(*named)));
  if (!found.collision.empty() ||
      folder.entry(std::string(platform::last_component(found.found))).kind !=
          platform::EntryKind::file) {
    return std::nullopt;
  }
  DecodeInput input;
  input.track_file_name = found.found;
  input.file = platform::read_file(found.found, kMostBytesRead, platform::Beyond::unread,
                                   &input.file_length, {}, &folder, true);
  return input;
}

// Writes the dumps of `track` into the folder `prefix` ("" or "DIR/")
// under its exclusive lock, released before the caller may remove the
// folder. Earlier dumps that hold other text are kept in earlier-N, unless
// they rebuild to `track`, or are the unedited dumps of the track they
// name, which stands beside them.
bool write_dumps(platform::Console& console, platform::RunOutcome& outcome,
                 const std::string& prefix, std::string_view track) {
  platform::FolderLock lock(prefix, "quobrin");
  const std::vector<std::string> dumps = track::dump_file_names();
  if (!platform::enter_folder(console, lock, platform::LockKind::exclusive, dumps, dumps)) {
    return false;
  }
  // The dumps that stand there are compared with the new ones as they are
  // written, and read whole and rebuilt only when one differs.
  for (platform::OutputFile& file : outcome.files) {
    file.compared_with_earlier = true;
    file.uncompared_line = kTrackNameLine;
  }
  const platform::OpenFolder& folder = lock.folder();
  outcome.earlier_equivalent = [&folder, prefix, track] {
    encoder::DumpFiles earlier;
    for (std::size_t k = 0; k < earlier.size(); ++k) {
      earlier[k] = platform::read_file(prefix + track::kDumps[k].file_name, encoder::kLongestDump,
                                       platform::Beyond::refused, nullptr, {}, &folder, true);
    }
    if (rebuild_to(earlier, track)) return true;
    const std::optional<DecodeInput> named = named_track_beside(earlier, folder);
    return named && unedited_dumps_of(earlier, *named);
  };
  return platform::carry_out(console, outcome, &lock.folder()) == 0;
}

// One track's run, its dumps in `folder` (the current folder when empty).
bool decode_into(platform::Console& console, const TrackJob& job) {
  const DecodeInput input = read_decode_input(job.track);
  platform::RunOutcome outcome = decode_run(input);
  if (outcome.report.failed()) return platform::carry_out(console, outcome) == 0;
  const std::string_view track = input.file->view();
  if (job.folder.empty()) return write_dumps(console, outcome, "", track);
  const platform::Outcome<platform::Folder> folder = folder_to_write(job.folder);
  if (!folder) {
    console.show(outcome.report);
    console.say(folder.refusal);
    return false;
  }
  for (platform::OutputFile& file : outcome.files) file.folder = folder->name + "/";
  const bool written = write_dumps(console, outcome, folder->name + "/", track);
  if (!written && folder->result == platform::FolderResult::made) {
    platform::remove_made_folder(folder->name);
  }
  return written;
}

}  // namespace

DecodeInput read_decode_input(const std::string& track_file_name, std::size_t limit) {
  DecodeInput input;
  input.track_file_name = track_file_name;
  input.file =
      platform::read_file(track_file_name, limit, platform::Beyond::unread, &input.file_length);
  return input;
}

int decode_tracks(platform::Console& console, const std::vector<std::string>& tracks,
                  const std::optional<std::string>& directory) {
  TrackFolders folders = track_folders(tracks, directory);
  if (folders.refusal) return console.fail(*folders.refusal);
  std::optional<platform::Folder> inside;
  if (directory) {
    const platform::Outcome<platform::Folder> made = folder_to_write(*directory);
    if (!made) return console.fail(made.refusal);
    inside = *made;
    folders = track_folders(tracks, inside->name);  // under the name found
  }
  std::size_t failed = 0;
  for (const TrackJob& job : folders.jobs) {
    // Each track's lines under the folder its dumps go into, as dravolt's.
    if (folders.jobs.size() > 1) {
      console.heading(platform::formatted("\n== %s\n", platform::shown(job.folder).c_str()));
    }
    if (!decode_into(console, job)) ++failed;
    if (!console.ok()) return 1;
  }
  console.heading({});
  if (inside && inside->result == platform::FolderResult::made && failed == tracks.size()) {
    platform::remove_made_folder(inside->name);
  }
  if (tracks.size() > 1) {
    const std::size_t decoded = tracks.size() - failed;
    console.say(platform::formatted(
        decoded == 1 ? "%zu track decoded, %zu failed.\n" : "%zu tracks decoded, %zu failed.\n",
        decoded, failed));
  }
  return console.status(failed == 0 ? 0 : 1);
}

int check_tracks(platform::Console& console, const std::vector<std::string>& tracks) {
  std::array<std::size_t, 3> verdicts{};
  for (const std::string& track : tracks) {
    const TrackCheck check = check_track(read_decode_input(track));
    // Quiet, a track that rebuilds byte for byte goes unsaid.
    if (check.verdict == CheckVerdict::clean) {
      console.print(check.text);
    } else {
      console.say(check.text);
    }
    ++verdicts[static_cast<std::size_t>(check.verdict)];
    if (!console.ok()) return 1;
  }
  console.say(check_summary(verdicts));
  return console.status(verdicts[0] == tracks.size() ? 0 : 1);
}

int compare_two(platform::Console& console, const std::vector<std::string>& tracks, bool all) {
  if (tracks.size() != 2) {
    console.say("quobrin: --compare takes two track files, OLD.trk and NEW.trk.\n");
    return console.status(2);
  }
  // The bytes after the walls data are compared too, as far as this.
  constexpr std::size_t kLongestCompared = kMostBytesRead + (std::size_t{64} << 20);
  const TrackComparison comparison = compare_tracks(read_decode_input(tracks[0], kLongestCompared),
                                                    read_decode_input(tracks[1], kLongestCompared));
  console.say(comparison_text(comparison, all));
  return console.ok() ? comparison.status() : 2;
}

}  // namespace decoder
