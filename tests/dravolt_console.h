// dravolt's console lines as the tests expect them ("\n" line ends; see
// on_console): its banner, each dump's opening, and the track written.
#pragma once

#include <string>

namespace testing_support {

inline const std::string kDravoltBanner =
    "Dravolt - reads Quobrin text files to produce Output:NEWTRACK.trk file.  version Final "
    "Release version\n\n";
inline const std::string kOpenedHeader = "Opening headrdat.txt....OK.\n";
inline const std::string kOpenedSections = "Opening sctndat.txt....OK.\n";
inline const std::string kOpenedElevation = "Opening elevdat.txt....OK.\n";
inline const std::string kOpenedGrass = "Opening grassdat.txt....OK.\n";
inline const std::string kOpenedWalls =
    "Opening wallsdat.txt....OK.\nWriting NEWTRACK.trk File...\n";
// All five dumps read, up to the writing.
inline const std::string kOpenedDumps =
    kOpenedHeader + kOpenedSections + kOpenedElevation + kOpenedGrass + kOpenedWalls;
inline const std::string kTrackWritten =
    "Opening a NEW TRACK *.trk file... \nOpening newtrack.trk....\nOK.\nOK.\n End of program.\n";

}  // namespace testing_support
