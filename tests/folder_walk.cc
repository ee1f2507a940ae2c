/*
 * Turns a folder tree into a map from relative path to a tagged string, then compares two such
 * maps taken around a run. walk() fills a Walk by recursion, and broken() reads the tag in the
 * first character and the bytes from the third on. Both walks must be taken by the caller, one
 * before the run and one after it. Files are matched by content and by inode, so a renamed file
 * counts as kept.
 */
#include "tests/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <vector>

namespace testing_support {
namespace {

void walk_into(const std::string& root, const std::string& under, Walk& w) {
  DIR* dir = ::opendir((root + "/" + under).c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    // Top-level names get no leading slash, which ours_to_remove() relies on when it compares
    // whole paths.
    const std::string rel = under.empty() ? name : under + "/" + name;
    const std::string path = root + "/" + rel;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      std::string bytes;
      // If the path turned into a FIFO or a link after lstat, O_NONBLOCK keeps the open from
      // waiting and O_NOFOLLOW makes it fail.
      const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
      char piece[4096];
      for (ssize_t n; fd >= 0 && (n = ::read(fd, piece, sizeof piece)) > 0;) {
        bytes.append(piece, static_cast<std::size_t>(n));
      }
      if (fd >= 0) ::close(fd);
      w.entries[rel] = "f:" + bytes;
      w.by_inode[st.st_ino] = bytes;
    } else if (S_ISDIR(st.st_mode)) {
      w.entries[rel] = "d";
      walk_into(root, rel, w);
    } else if (S_ISLNK(st.st_mode)) {
      // readlink writes no terminator, so the zeroed last byte ends the string; a failed call
      // leaves an empty target.
      char target[4096] = {};
      (void)!::readlink(path.c_str(), target, sizeof target - 1);
      w.entries[rel] = std::string("l:") + target;
    } else {
      w.entries[rel] = "p";
    }
  }
}

// Our temporaries, which a run may remove once their run has ended, a lock
// file of ours, which a run makes and removes, and the record, removed once
// its replacement is finished or undone.
bool ours_to_remove(const std::string& path, const std::string& bytes) {
  // Matches in any subfolder: "a/b.tmp12-3" fits, "a/b.tmp12" does not.
  static const std::regex temporary(R"((^|/)[^/]+\.tmp[0-9]+-[0-9]+$)");
  return std::regex_search(path, temporary) || (path == "textfiles.lock" && lock_of_ours(bytes)) ||
         path == "textfiles.replacing";
}

// A dump's text with its line 2, the track's name, left out.
std::string without_line_2(const std::string& text) {
  // The second newline stays, so "a\nb\nc" becomes "a\n\nc"; text with fewer than two newlines
  // comes back whole.
  const std::size_t one = text.find('\n');
  const std::size_t two = one == std::string::npos ? one : text.find('\n', one + 1);
  return two == std::string::npos ? text : text.substr(0, one + 1) + text.substr(two);
}

}  // namespace

Walk walk(const std::string& folder) {
  Walk w;
  walk_into(folder, "", w);
  return w;
}

bool lock_of_ours(const std::string& bytes) {
  return bytes.empty() || bytes == "quobrin\n" || bytes == "dravolt\n" || bytes == "tavmerk\n";
}

std::string broken(const Walk& before, const Walk& after, const Walk& outside_before,
                   const Walk& outside_after) {
  std::string out;
  std::multiset<std::string> left, left_but_line_2;
  for (const auto& [path, entry] : after.entries) {
    if (entry[0] != 'f') continue;
    left.insert(entry.substr(2));
    left_but_line_2.insert(without_line_2(entry.substr(2)));
  }
  for (const auto& [path, entry] : before.entries) {
    if (entry[0] != 'f' || ours_to_remove(path, entry.substr(2))) continue;
    const std::string bytes = entry.substr(2);
    const auto found = left.find(bytes);
    if (found != left.end()) {
      left.erase(found);
    } else if (left_but_line_2.count(without_line_2(bytes)) == 0) {
      // A backup is removed only when it holds its dump's text now in place.
      out += path + " is lost\n";
    }
  }
  // Comparing whole maps also catches added or removed entries, changed types and changed link
  // targets.
  if (outside_after.entries != outside_before.entries) out += "a file outside changed\n";
  for (const auto& [inode, bytes] : after.by_inode) {
    // An inode survives a rename, so differing bytes under the same inode point to writing in
    // place rather than replacement.
    const auto was = before.by_inode.find(inode);
    if (was != before.by_inode.end() && was->second != bytes &&
        !(lock_of_ours(was->second) && lock_of_ours(bytes))) {
      out += "a file not made by the run was written into: " + bytes.substr(0, 40) + "\n";
    }
  }
  return out;
}

}  // namespace testing_support
