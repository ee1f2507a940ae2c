/*
 * Plans the folders from the names alone, without touching the disk. Tracks are taken in order,
 * and the first clash ends the planning with a refusal, so callers must test that before using the
 * jobs, which then hold just the earlier tracks.
 */
#include "quobrin/track_folders.h"

#include "base/dos_names.h"
#include "base/formatted.h"
#include "base/shown_text.h"

namespace decoder {

std::string own_folder_name(const std::string& track) {
  const std::string name(platform::last_component(track));
  // A leading dot starts a name, not an extension (".trk" -> ".trk.d").
  const std::size_t dot = name.find_last_of('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? "" : name.substr(0, dot);
  // A stem of dots alone, as "." from "..trk", would name the current or parent folder, so the
  // whole name is kept: "..trk.d".
  if (stem.empty() || stem.find_first_not_of('.') == std::string::npos) return name + ".d";
  return stem;
}

TrackFolders track_folders(const std::vector<std::string>& tracks,
                           const std::optional<std::string>& directory) {
  TrackFolders out;
  std::string inside = directory.value_or("");
  if (tracks.size() == 1) {
    out.jobs.push_back({tracks.front(), inside});
    return out;
  }
  if (!inside.empty() && inside.back() != '/') inside += '/';
  for (const std::string& track : tracks) {
    const std::string folder = own_folder_name(track);
    // Every job shares the same parent, so comparing last components is enough.
    for (const TrackJob& earlier : out.jobs) {
      if (!platform::same_ignoring_case(platform::last_component(earlier.folder), folder)) continue;
      out.refusal = platform::formatted(
          "quobrin: %s and %s would both go into the folder %s.\n"
          "Decode them in two runs, or rename one; nothing was written.\n",
          platform::shown(earlier.track).c_str(), platform::shown(track).c_str(),
          platform::shown(earlier.folder).c_str());
      return out;
    }
    out.jobs.push_back({track, inside + folder});
  }
  return out;
}

}  // namespace decoder
