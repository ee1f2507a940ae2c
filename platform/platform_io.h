// Every choice that differs between the systems we build for, in one place:
// binary mode for files and the console, path separators, and a rename that
// replaces its target.
#pragma once

#include <fcntl.h>

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace platform {

#ifdef _WIN32
inline constexpr int kBinaryMode = O_BINARY;
inline constexpr const char* kPathSeparators = "/\\:";
#else
inline constexpr int kBinaryMode = 0;
inline constexpr const char* kPathSeparators = "/";
#endif

// Our own CR LF must reach the console unchanged, so no runtime may add a
// second CR in front of it.
inline void set_console_binary() {
#ifdef _WIN32
  _setmode(1, O_BINARY);
#endif
}

inline bool replace_by_rename(const std::string& from, const std::string& to) {
#ifdef _WIN32
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace platform
