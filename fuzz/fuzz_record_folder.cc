// Any bytes as a folder with a replacement record in it: the first bytes
// make each of a few names a file, a folder, a link to a file outside the
// folder or a link to the folder outside (or leave it out); the rest is the
// record's text, in which "@a".."@k" stand for the identity of those names
// as a record writes it. The record is finished as a later run finishes
// it; the run must lose no file of the folder, change nothing outside and
// write into no file it did not make.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os/file_set.h"
#include "os/open_folder.h"
#include "tests/folder_walk.h"

namespace {

const char* const kNames[] = {"headrdat.txt",        "sctndat.txt",   "elevdat.txt",
                              "grassdat.txt",        "wallsdat.txt",  "headrdat.txt.tmp1-0",
                              "sctndat.txt.tmp1-0",  "earlier-1",     "earlier-1/headrdat.txt",
                              "headrdat.txt.old1-0", "textfiles.lock"};
constexpr std::size_t kCount = sizeof kNames / sizeof kNames[0];

void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// An entry's identity as the record writes it.
std::string identity(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "-";
  const char kind = S_ISDIR(st.st_mode) ? 'd' : S_ISLNK(st.st_mode) ? 'l' : 'f';
  return std::string(1, kind) + ":" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) +
         ":" + std::to_string(st.st_size) + ":" +
         std::to_string(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kCount) return 0;
  char scratch[] = "/tmp/record-folder-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) return 0;
  const std::string root = scratch;
  const std::string f = root + "/f/";
  std::filesystem::create_directories(root + "/outside/earlier-1");
  std::filesystem::create_directory(f);
  write(root + "/outside/victim", "the user's file outside");
  write(root + "/outside/earlier-1/headrdat.txt", "kept outside");
  for (std::size_t k = 0; k < kCount; ++k) {
    const std::string path = f + kNames[k];
    switch (data[k] % 5) {
      case 1:
        write(path, "file " + std::to_string(k) + " " + std::to_string(data[k]));
        break;
      case 2:
        ::mkdir(path.c_str(), 0755);
        break;
      case 3:
        (void)!::symlink(k == 8 ? "../../outside/victim" : "../outside/victim", path.c_str());
        break;
      case 4:
        (void)!::symlink(k == 8 ? "../../outside" : "../outside", path.c_str());
        break;
      default:
        break;
    }
  }
  std::string record(reinterpret_cast<const char*>(data) + kCount, size - kCount);
  for (std::size_t at = 0; (at = record.find('@', at)) != std::string::npos;) {
    const std::size_t k =
        at + 1 < record.size() ? static_cast<std::size_t>(record[at + 1] - 'a') : kCount;
    const std::string id = k < kCount ? identity(f + kNames[k]) : "-";
    record.replace(at, k < kCount ? 2 : 1, id);
    at += id.size();
  }
  write(f + platform::kRecordName, record);

  const testing_support::Walk before = testing_support::walk(f);
  const testing_support::Walk outside = testing_support::walk(root + "/outside");
  {
    const platform::OpenFolder folder(f);
    std::vector<std::string> set;
    for (std::size_t k = 0; k < 5; ++k) set.emplace_back(kNames[k]);
    (void)platform::finish_interrupted(folder, set);
  }
  const std::string broken = testing_support::broken(before, testing_support::walk(f), outside,
                                                     testing_support::walk(root + "/outside"));
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  if (!broken.empty()) {
    std::fputs(broken.c_str(), stderr);
    std::abort();
  }
  return 0;
}
