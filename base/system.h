// What differs between the systems we build for in text alone, so that the
// cores and the page can say it without a system header: path separators,
// the console's line end and where the manuals are.
#pragma once

namespace platform {

#ifdef _WIN32
inline constexpr const char* kPathSeparators = "/\\:";
// What joins a folder as typed to a file's name in messages, as Windows
// editors and cmd expect it.
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr const char* kPathSeparators = "/";
inline constexpr char kFolderSeparator = '/';
#endif

// The console's line end, as each system's text mode gives it; files keep
// CR LF everywhere. Where the manual is: a man page, or a text file in the zip.
#ifdef _WIN32
inline constexpr const char* kConsoleLineEnd = "\r\n";
inline constexpr const char* kManualBefore = "More in: ";
inline constexpr const char* kManualAfter = ".txt";
#else
inline constexpr const char* kConsoleLineEnd = "\n";
inline constexpr const char* kManualBefore = "More in: man ";
inline constexpr const char* kManualAfter = "";
#endif

}  // namespace platform
