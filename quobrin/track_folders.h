// Where quobrin writes each track's five dumps: one track into the current
// folder, or into DIR with -d DIR; several tracks each into a folder of its
// own named after the track file without its extension (a.trk -> a, a track
// named without one -> a.d), inside DIR or the current folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace decoder {

struct TrackJob {
  std::string track;   // the track file as typed
  std::string folder;  // where its dumps go; empty for the current folder
};

struct TrackFolders {
  std::vector<TrackJob> jobs;
  // Two tracks whose folders are the same to DOS (a.trk, A.TRK, x/a.trk):
  // the refusal, before anything is written.
  std::optional<std::string> refusal;
};

// The folder a track's dumps go into when it is one of several.
std::string own_folder_name(const std::string& track);

TrackFolders track_folders(const std::vector<std::string>& tracks,
                           const std::optional<std::string>& directory);

}  // namespace decoder
