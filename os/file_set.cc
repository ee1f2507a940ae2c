#include "os/file_set.h"

#include <dirent.h>

#include <cstdlib>
#include <memory>

#include "base/dos_names.h"
#include "os/files.h"
#include "os/folder_lock.h"
#include "os/run_guard.h"

namespace platform {
namespace {

constexpr const char* kNone = "-";

// One name of the set as the record holds it; names are within the folder.
struct Recorded {
  std::string target;
  std::string temp;
  std::string backup;  // where the earlier file goes first, or empty when there was none
  std::string kept;    // where it is kept (in earlier-N), or empty when it is removed at the end
  bool copy = false;   // kept by copying the bytes a link's target holds; the link goes
  unsigned long long inode = 0;
  long long size = 0;
  long long mtime = 0;
};

struct Record {
  std::string set_of;
  std::string earlier;  // the earlier-N made for kept files, or empty
  std::vector<Recorded> files;
};

long long mtime_of(const struct stat& st) {
#ifdef _WIN32
  return static_cast<long long>(st.st_mtime);
#else
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
#endif
}

bool exists(const std::string& path, struct stat& st) {
  return entry_status(path, st) == 0;
}

bool exists(const std::string& path) {
  struct stat st;
  return exists(path, st);
}

// Whether the file at a name is still the earlier one the record saw.
bool as_recorded(const struct stat& st, const Recorded& f) {
  return !f.backup.empty() && static_cast<unsigned long long>(st.st_ino) == f.inode &&
         static_cast<long long>(st.st_size) == f.size && mtime_of(st) == f.mtime;
}

// A new file at `to` holding `bytes`, synced.
bool write_new_file(const std::string& to, std::string_view bytes) {
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kOpenFlags | kNoFollow, 0666);
  if (fd < 0) return false;
  const bool written = write_all(fd, bytes) && sync_file(fd, to);
  return close_file(fd) == 0 && written;
}

std::string one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = '?';
  }
  return text;
}

std::string or_none(const std::string& name) {
  return name.empty() ? std::string(kNone) : name;
}

std::string format_record(const Record& r) {
  std::string text = "set\t" + one_line(r.set_of) + "\nearlier\t" + or_none(r.earlier) + "\n";
  for (const Recorded& f : r.files) {
    text += "file\t" + f.target + "\t" + f.temp + "\t" + or_none(f.backup) + "\t" +
            or_none(f.kept) + "\t" + (f.copy ? "copy" : "move") + "\t" + std::to_string(f.inode) +
            "\t" + std::to_string(f.size) + "\t" + std::to_string(f.mtime) + "\n";
  }
  return text + "end\n";
}

std::vector<std::string> split(std::string_view text, char by) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t at = text.find(by);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// "PID-N", as our temporaries' names end.
bool numbered(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == text.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (k != dash && (text[k] < '0' || text[k] > '9')) return false;
  }
  return true;
}

// `name` is `target` with `kind` ("tmp", "old") and a number after it.
bool named_after(std::string_view name, const std::string& target, std::string_view kind) {
  return name.size() > target.size() + kind.size() + 1 && name.substr(0, target.size()) == target &&
         name[target.size()] == '.' && name.substr(target.size() + 1, kind.size()) == kind &&
         numbered(name.substr(target.size() + 1 + kind.size()));
}

bool is_earlier_folder(std::string_view name) {
  constexpr std::string_view kEarlier = "earlier-";
  if (name.size() <= kEarlier.size() || name.substr(0, kEarlier.size()) != kEarlier) return false;
  for (char c : name.substr(kEarlier.size())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The names a record may hold for a file of the set: its temporary, where
// the earlier file goes and where it is kept, all beside it or in the
// record's earlier-N. A record can so touch nothing but the set's files.
bool names_ours(const Recorded& f, const std::string& earlier) {
  const std::string in_earlier = earlier.empty() ? std::string() : earlier + "/" + f.target;
  return !f.target.empty() && f.target.find_first_of("/\\:") == std::string::npos &&
         named_after(f.temp, f.target, "tmp") &&
         (f.backup.empty() || named_after(f.backup, f.target, "old") ||
          (!in_earlier.empty() && f.backup == in_earlier)) &&
         (f.kept.empty() || (!in_earlier.empty() && f.kept == in_earlier));
}

std::optional<Record> parse_record(std::string_view text) {
  std::vector<std::string> lines = split(text, '\n');
  if (lines.size() < 4 || lines[lines.size() - 2] != "end" || !lines.back().empty()) return {};
  Record r;
  const std::vector<std::string> set = split(lines[0], '\t');
  const std::vector<std::string> earlier = split(lines[1], '\t');
  if (set.size() != 2 || set[0] != "set" || earlier.size() != 2 || earlier[0] != "earlier") {
    return {};
  }
  r.set_of = set[1];
  if (earlier[1] != kNone) r.earlier = earlier[1];
  if (!r.earlier.empty() && !is_earlier_folder(r.earlier)) return {};
  for (std::size_t k = 2; k + 2 < lines.size(); ++k) {
    const std::vector<std::string> field = split(lines[k], '\t');
    if (field.size() != 9 || field[0] != "file") return {};
    Recorded f;
    f.target = field[1];
    f.temp = field[2];
    if (field[3] != kNone) f.backup = field[3];
    if (field[4] != kNone) f.kept = field[4];
    f.copy = field[5] == "copy";
    char* end = nullptr;
    f.inode = std::strtoull(field[6].c_str(), &end, 10);
    f.size = std::strtoll(field[7].c_str(), &end, 10);
    f.mtime = std::strtoll(field[8].c_str(), &end, 10);
    if (!names_ours(f, r.earlier)) return {};
    r.files.push_back(std::move(f));
  }
  return r;
}

std::string folder_name(const std::string& prefix) {
  return prefix.empty() ? std::string(".") : prefix;
}

// One replacement carried out, by the run that began it or a later one.
struct Replacing {
  std::string prefix;
  Record record;
  std::string changed_in;       // an earlier-N made for files changed since the record
  bool kept_in_record = false;  // a file undone stays in the record's earlier-N

  std::string at(const std::string& name) const { return prefix + name; }

  // Keeps a file that is not to be overwritten or removed (an edit made
  // since the record was written): in the earlier-N of the record, where
  // the earlier file it replaces would have gone, or in one of its own.
  bool keep_aside(const std::string& from, const std::string& target) {
    if (!record.earlier.empty() && !exists(at(record.earlier + "/" + target))) {
      return (kept_in_record = replace_by_rename(from, at(record.earlier + "/" + target)));
    }
    if (changed_in.empty()) {
      changed_in = free_earlier_name(prefix);
      if (!make_folder_entry(at(changed_in))) {
        changed_in.clear();
        return false;
      }
    }
    return replace_by_rename(from, at(changed_in + "/" + target));
  }

  // Each earlier file moved away and its new one put in place, in order;
  // the steps already done (by a run that was interrupted) are passed
  // over. False, with `failed` set, when a step can not be done.
  bool forward(std::size_t& failed) {
    if (!record.earlier.empty() && !exists(at(record.earlier))) {
      (void)make_folder_entry(at(record.earlier));
    }
    for (std::size_t k = 0; k < record.files.size(); ++k) {
      failed = k;
      const Recorded& f = record.files[k];
      struct stat st;
      // The record is written once every temporary is complete: one that
      // is gone has been renamed into place.
      if (!exists(at(f.temp), st)) continue;
      reached(("moving " + f.target).c_str());
      if (exists(at(f.target), st)) {
        if (as_recorded(st, f)) {
          if (f.copy) {
            const FileRead bytes = read_file(at(f.target));
            if (!bytes || !write_new_file(at(f.kept), bytes->view())) return false;
          }
          if (!replace_by_rename(at(f.target), at(f.backup))) return false;
        } else if (!(S_ISREG(st.st_mode) || is_link(st)) || !keep_aside(at(f.target), f.target)) {
          return false;
        }
      }
      reached(("placing " + f.target).c_str());
      if (!replace_by_rename(at(f.temp), at(f.target))) return false;
    }
    return true;
  }

  // Every earlier file back in its place, the new ones and the record
  // removed. An earlier file whose place is taken meanwhile goes into
  // earlier-N instead. False when a new file could not be removed or an
  // earlier one put back (the folder can not be written): the record stays.
  bool backward() {
    bool restored = true;
    for (std::size_t k = record.files.size(); k-- > 0;) {
      const Recorded& f = record.files[k];
      const bool placed = !exists(at(f.temp));
      struct stat st;
      const bool moved = !f.backup.empty() && exists(at(f.backup), st) && as_recorded(st, f);
      if (placed && exists(at(f.target)) && !remove_file(at(f.target).c_str())) restored = false;
      // One already in earlier-N stays there when its place is taken.
      if (moved && (exists(at(f.target)) || !replace_by_rename(at(f.backup), at(f.target)))) {
        if (f.backup == f.kept) {
          kept_in_record = true;
        } else if (!keep_aside(at(f.backup), f.target)) {
          restored = false;
        }
      }
      if (!placed) (void)remove_file(at(f.temp).c_str());
      if (f.copy) (void)remove_file(at(f.kept).c_str());
    }
    if (!record.earlier.empty()) (void)remove_empty_folder_entry(at(record.earlier));
    if (!kept_in_record) record.earlier.clear();
    if (restored) end_record();
    return restored;
  }

  // Once every new file is in place and synced into its folder: the files
  // moved away that are not kept are removed, then the record. Their removal
  // is not waited for: should a power cut undo it, the next run finds every
  // file in place and only removes them again. False when a sync failed.
  bool finish(const FolderSync& folder) {
    bool durable = folder.sync();
    for (const std::string& kept : {record.earlier, changed_in}) {
      if (!kept.empty()) durable = sync_folder(at(kept)) && durable;
    }
    for (const Recorded& f : record.files) {
      struct stat st;
      if (!f.backup.empty() && f.backup != f.kept && exists(at(f.backup), st) &&
          as_recorded(st, f)) {
        (void)remove_file(at(f.backup).c_str());
      }
    }
    reached("removing the record");
    end_record();
    return durable;
  }

  void end_record() const { (void)remove_file(at(kRecordName).c_str()); }

  // The earlier-N folders that received files, named as the run names the
  // files ("DIR/earlier-1").
  std::string kept_in_folder() const {
    const std::string earlier = record.earlier.empty() ? "" : at(record.earlier);
    const std::string changed = changed_in.empty() ? "" : at(changed_in);
    if (earlier.empty() || changed.empty()) return earlier + changed;
    return earlier + " and " + changed;
  }
};

// The record in place; `synced` false when the folder's sync failed, which
// leaves the record's coming through a power cut unsure, as the renames'.
bool write_record(const Replacing& r, const FolderSync& folder, bool& synced) {
  const std::string text = format_record(r.record);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = r.at(temporary_name(kRecordName, attempt));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    ListedTemporary listed;
    const bool written = listed.list(temp) && write_all(fd, text) && sync_file(fd, temp);
    const bool closed = close_file(fd) == 0;
    if (written && closed && replace_by_rename(temp, r.at(kRecordName))) {
      synced = folder.sync();
      return true;
    }
    (void)remove_file(temp.c_str());
    return false;
  }
  return false;
}

// Our temporaries: NAME.tmpPID-N.
bool is_temporary_of(const std::string& entry, const std::vector<std::string>& targets) {
  const std::size_t at = entry.rfind(".tmp");
  if (at == std::string::npos || !numbered(std::string_view(entry).substr(at + 4))) return false;
  const std::string stem = entry.substr(0, at);
  if (same_ignoring_case(stem, kRecordName)) return true;
  for (const std::string& target : targets) {
    if (same_ignoring_case(stem, target)) return true;
  }
  return false;
}

std::vector<std::string> folder_entries(const std::string& prefix) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder_name(prefix).c_str()), ::closedir);
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) names.emplace_back(entry->d_name);
  return names;
}

}  // namespace

std::string temporary_name(const std::string& target, int attempt) {
  return target + ".tmp" + std::to_string(process_id()) + "-" + std::to_string(attempt);
}

std::string free_earlier_name(const std::string& prefix) {
  const std::vector<std::string> names = folder_entries(prefix);
  for (int n = 1;; ++n) {
    const std::string name = "earlier-" + std::to_string(n);
    bool taken = false;
    for (const std::string& entry : names) taken = taken || same_ignoring_case(entry, name);
    if (!taken) return name;
  }
}

SetOutcome replace_set(const std::string& prefix, const std::vector<SetFile>& files,
                       const std::string& set_of, bool keep_earlier) {
  SignalsHeld held;
  FolderSync folder(folder_name(prefix));
  if (!folder.opened()) return {SetResult::cannot_sync, 0, {}};
  Replacing r{prefix, {set_of, keep_earlier ? free_earlier_name(prefix) : std::string(), {}}, {}};
  for (std::size_t k = 0; k < files.size(); ++k) {
    Recorded f;
    f.target = files[k].target.substr(prefix.size());
    f.temp = files[k].temp.substr(prefix.size());
    struct stat st;
    if (exists(files[k].target, st)) {
      // Only a file or a link is replaced; anything else keeps its place.
      if (!S_ISREG(st.st_mode) && !is_link(st)) return {SetResult::failed, k, {}};
      f.backup = f.temp;
      f.backup.replace(f.backup.rfind(".tmp"), 4, ".old");
      if (keep_earlier) {
        f.kept = r.record.earlier + "/" + f.target;
        f.copy = is_link(st);
        if (!f.copy) f.backup = f.kept;
      }
      if (exists(r.at(f.backup))) return {SetResult::failed, k, {}};
      f.inode = static_cast<unsigned long long>(st.st_ino);
      f.size = static_cast<long long>(st.st_size);
      f.mtime = mtime_of(st);
    }
    r.record.files.push_back(std::move(f));
  }
  bool synced = true;
  if (!write_record(r, folder, synced)) return {SetResult::failed, 0, {}};
  reached("record written");
  std::size_t failed = 0;
  if (!r.forward(failed)) {
    r.backward();
    (void)folder.sync();
    return {SetResult::failed, failed, r.kept_in_folder()};
  }
  reached("placed");
  const bool durable = r.finish(folder) && synced;
  return {durable ? SetResult::placed : SetResult::not_durable, 0, r.kept_in_folder()};
}

bool is_kept_beside(std::string_view name) {
  return same_ignoring_case(name, kRecordName) || same_ignoring_case(name, kLockFileName);
}

bool has_record(const std::string& prefix) {
  return exists(prefix + kRecordName);
}

Interrupted finish_interrupted(const std::string& prefix, const std::vector<std::string>& set) {
  Interrupted out;
  if (!has_record(prefix)) return out;
  const FileRead text = read_file(prefix + kRecordName, 1 << 20);
  std::optional<Record> record = text ? parse_record(text->view()) : std::nullopt;
  for (std::size_t k = 0; record && k < record->files.size(); ++k) {
    bool of_set = false;
    for (const std::string& name : set) {
      of_set = of_set || same_ignoring_case(name, record->files[k].target);
    }
    if (!of_set) record.reset();
  }
  if (!record) {
    out.state = Interrupted::unreadable;
    return out;
  }
  SignalsHeld held;
  FolderSync folder(folder_name(prefix));
  Replacing r{prefix, std::move(*record), {}};
  out.set_of = r.record.set_of;
  std::size_t failed = 0;
  if (r.forward(failed)) {
    (void)r.finish(folder);
    out.state = Interrupted::finished;
    out.kept_in = r.kept_in_folder();
  } else {
    out.state = r.backward() ? Interrupted::undone : Interrupted::stuck;
    (void)folder.sync();
    out.kept_in = r.kept_in_folder();
  }
  return out;
}

void remove_stale_temporaries(const std::string& prefix, const std::vector<std::string>& targets) {
  for (const std::string& entry : folder_entries(prefix)) {
    if (!is_temporary_of(entry, targets)) continue;
    const std::string path = prefix + entry;
    struct stat st;
    if (!exists(path, st) || !S_ISREG(st.st_mode)) continue;
#ifdef _WIN32
    // Windows removes no file that its maker still holds open.
    (void)remove_file(path.c_str());
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    if (try_lock(fd, LockKind::exclusive) && still_named(fd, path)) (void)remove_file(path.c_str());
    close_file(fd);
#endif
  }
}

}  // namespace platform
