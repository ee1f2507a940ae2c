#include "os/file_set.h"

#include <cstdlib>
#include <memory>
#include <set>

#include "base/dos_names.h"
#include "os/files.h"
#include "os/folder_lock.h"
#include "os/platform_io.h"
#include "os/run_guard.h"

namespace platform {
namespace {

constexpr const char* kNone = "-";
constexpr std::size_t kLongestRecord = 1 << 20;
constexpr const char* kEarlier = "earlier";

// One name of the set as the record holds it; names are within the folder
// or its earlier-N ("earlier-1/headrdat.txt").
struct Recorded {
  std::string target;
  std::string temp;
  std::string backup;  // where the earlier file goes first, or empty when there was none
  std::string kept;    // where it is kept (in earlier-N), or empty when it is removed at the end
  bool copy = false;   // kept by a copy of its bytes (a link, or a file with other names)
  Entry made;          // the temporary, which becomes the target
  Entry earlier;       // the earlier file, at the target and then at the backup
  Entry copied;        // with `copy`: the copy kept
};

struct Record {
  std::string set_of;
  std::string earlier;  // the earlier-N made for kept files, or empty
  Entry earlier_folder;
  std::vector<Recorded> files;
};

// The record's form of an entry: "f:DEVICE:INODE:SIZE:TIME" ('l' for a
// link, 'd' for a folder), or "-".
std::string id_text(const Entry& e) {
  if (!e.exists()) return kNone;
  const char kind = e.kind == EntryKind::link ? 'l' : e.kind == EntryKind::folder ? 'd' : 'f';
  return std::string(1, kind) + ":" + std::to_string(e.device) + ":" + std::to_string(e.index) +
         ":" + std::to_string(e.size) + ":" + std::to_string(e.mtime);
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

bool all_digits(const std::string& text) {
  if (text.empty() || text.size() > 20) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool parse_id(const std::string& text, Entry& e) {
  if (text == kNone) return true;
  const std::vector<std::string> part = split(text, ':');
  if (part.size() != 5 || part[0].size() != 1 || std::string("fld").find(part[0][0]) > 2) {
    return false;
  }
  for (std::size_t k = 1; k < 5; ++k) {
    if (!all_digits(part[k])) return false;
  }
  e.kind = part[0][0] == 'l'   ? EntryKind::link
           : part[0][0] == 'd' ? EntryKind::folder
                               : EntryKind::file;
  e.device = std::strtoull(part[1].c_str(), nullptr, 10);
  e.index = std::strtoull(part[2].c_str(), nullptr, 10);
  e.size = std::strtoll(part[3].c_str(), nullptr, 10);
  e.mtime = std::strtoll(part[4].c_str(), nullptr, 10);
  return true;
}

// Whether the entry found is the one recorded. A folder's size and time
// change with what is put in it: its device and inode tell it.
bool is_recorded(const Entry& found, const Entry& recorded) {
  if (!found.exists() || !recorded.exists()) return false;
  if (recorded.kind == EntryKind::folder) {
    return found.kind == EntryKind::folder && found.device == recorded.device &&
           found.index == recorded.index;
  }
  return found.same_file(recorded);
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
  std::string text = "set\t" + one_line(r.set_of) + "\nearlier\t" + or_none(r.earlier) + "\t" +
                     id_text(r.earlier_folder) + "\n";
  for (const Recorded& f : r.files) {
    text += "file\t" + f.target + "\t" + f.temp + "\t" + or_none(f.backup) + "\t" +
            or_none(f.kept) + "\t" + (f.copy ? "copy" : "move") + "\t" + id_text(f.made) + "\t" +
            id_text(f.earlier) + "\t" + id_text(f.copied) + "\n";
  }
  return text + "end\n";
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

// NAME-N, N a number from 1.
bool is_numbered_name(std::string_view entry, std::string_view name, unsigned long& n) {
  if (entry.size() <= name.size() + 1 || entry.size() > name.size() + 10 ||
      !same_ignoring_case(entry.substr(0, name.size()), name) || entry[name.size()] != '-' ||
      entry[name.size() + 1] == '0') {
    return false;
  }
  n = 0;
  for (char c : entry.substr(name.size() + 1)) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned long>(c - '0');
  }
  return true;
}

// The names a record may hold for a file of the set: its temporary, where
// the earlier file goes and where it is kept, all beside it or in the
// record's earlier-N, and an identity for each file it names. A record can
// so touch nothing but the set's files.
bool names_ours(const Recorded& f, const std::string& earlier) {
  const std::string in_earlier = earlier.empty() ? std::string() : earlier + "/" + f.target;
  const bool old_beside = named_after(f.backup, f.target, "old");
  const bool shape = f.backup.empty() ? f.kept.empty() && !f.copy
                     : f.copy         ? old_beside && !in_earlier.empty() && f.kept == in_earlier
                     : !f.kept.empty()
                         ? !in_earlier.empty() && f.kept == in_earlier && f.backup == f.kept
                         : old_beside;
  return shape && !f.target.empty() && f.target.find_first_of("/\\:") == std::string::npos &&
         named_after(f.temp, f.target, "tmp") && f.made.kind == EntryKind::file &&
         f.earlier.exists() == !f.backup.empty() && f.copied.exists() == f.copy &&
         (!f.copied.exists() || f.copied.kind == EntryKind::file) &&
         f.earlier.kind != EntryKind::folder;
}

std::optional<Record> parse_record(std::string_view text) {
  std::vector<std::string> lines = split(text, '\n');
  if (lines.size() < 4 || lines[lines.size() - 2] != "end" || !lines.back().empty()) return {};
  Record r;
  const std::vector<std::string> set = split(lines[0], '\t');
  const std::vector<std::string> earlier = split(lines[1], '\t');
  if (set.size() != 2 || set[0] != "set" || earlier.size() != 3 || earlier[0] != "earlier" ||
      !parse_id(earlier[2], r.earlier_folder)) {
    return {};
  }
  r.set_of = set[1];
  unsigned long n = 0;
  if (earlier[1] != kNone) r.earlier = earlier[1];
  if (r.earlier.empty() != !r.earlier_folder.exists()) return {};
  if (!r.earlier.empty() &&
      (!is_numbered_name(r.earlier, kEarlier, n) || r.earlier.compare(0, 7, kEarlier) != 0 ||
       r.earlier_folder.kind != EntryKind::folder)) {
    return {};
  }
  for (std::size_t k = 2; k + 2 < lines.size(); ++k) {
    const std::vector<std::string> field = split(lines[k], '\t');
    if (field.size() != 9 || field[0] != "file") return {};
    Recorded f;
    f.target = field[1];
    f.temp = field[2];
    if (field[3] != kNone) f.backup = field[3];
    if (field[4] != kNone) f.kept = field[4];
    if (field[5] != "copy" && field[5] != "move") return {};
    f.copy = field[5] == "copy";
    if (!parse_id(field[6], f.made) || !parse_id(field[7], f.earlier) ||
        !parse_id(field[8], f.copied) || !names_ours(f, r.earlier)) {
      return {};
    }
    r.files.push_back(std::move(f));
  }
  return r;
}

// A file of the folder read whole, never through a link unless `follow`;
// nothing when it is no regular file (a FIFO, a device, where a link may
// lead) or longer than `limit`.
std::optional<std::string> read_entry(const OpenFolder& folder, const std::string& name,
                                      std::size_t limit, bool follow = false) {
  const int fd = follow ? folder.open_following(name, O_RDONLY | kOpenFlags)
                        : folder.open(name, O_RDONLY | kOpenFlags);
  if (fd < 0) return std::nullopt;
  const Entry e = entry_of(fd);
  std::optional<std::string> bytes;
  if (e.kind == EntryKind::file && static_cast<unsigned long long>(e.size) <= limit) {
    bytes.emplace();
    char piece[1 << 16];
    for (;;) {
      const long long n = read_some(fd, piece, sizeof piece);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || bytes->size() + static_cast<std::size_t>(n) > limit) {
        bytes.reset();
        break;
      }
      if (n == 0) break;
      bytes->append(piece, static_cast<std::size_t>(n));
    }
  }
  close_file(fd);
  return bytes;
}

// Two dumps that differ at most in their line 2, the track's name.
bool same_but_line_2(std::string_view a, std::string_view b) {
  const auto cut = [](std::string_view text, std::string_view& head, std::string_view& tail) {
    const std::size_t one = text.find('\n');
    const std::size_t two = one == std::string_view::npos ? one : text.find('\n', one + 1);
    head = text.substr(0, one == std::string_view::npos ? text.size() : one + 1);
    tail = two == std::string_view::npos ? std::string_view() : text.substr(two);
  };
  std::string_view head_a, tail_a, head_b, tail_b;
  cut(a, head_a, tail_a);
  cut(b, head_b, tail_b);
  return head_a == head_b && tail_a == tail_b;
}

// A new file `name` in `folder` holding `bytes`, synced: its entry, or
// nothing.
std::optional<Entry> write_new_file(const OpenFolder& folder, const std::string& name,
                                    std::string_view bytes) {
  const int fd = folder.open(name, O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666);
  if (fd < 0) return std::nullopt;
  const bool written = write_all(fd, bytes) && sync_file(fd, folder.prefix() + name);
  const Entry made = entry_of(fd);
  if (close_file(fd) != 0 || !written) {
    (void)folder.remove(name);
    return std::nullopt;
  }
  return made;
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

// Removes a temporary of our naming that no live run holds: a plain file,
// still `expected` when that is given, whose lock can be taken.
bool remove_ended_temporary(const OpenFolder& folder, const std::string& name,
                            const Entry* expected = nullptr) {
  const Entry found = folder.entry(name);
  if (!found.plain() || (expected && !is_recorded(found, *expected))) return false;
#ifdef _WIN32
  // Windows removes no file that its maker still holds open.
  return folder.remove(name);
#else
  const int fd = folder.open(name, O_RDONLY | kOpenFlags);
  if (fd < 0) return false;
  bool removed = false;
  if (try_lock(fd, LockKind::exclusive)) {
    const Entry opened = entry_of(fd);
    const Entry named = folder.entry(name);
    if (opened.names > 0 && named.device == opened.device && named.index == opened.index) {
      removed = folder.remove(name);
    }
  }
  close_file(fd);
  return removed;
#endif
}

// One replacement carried out, by the run that began it (`own`) or a later
// one.
struct Replacing {
  Replacing(const OpenFolder& in, Record made, bool by_its_maker)
      : folder(in), record(std::move(made)), own(by_its_maker) {}

  const OpenFolder& folder;
  Record record;
  bool own = false;
  std::unique_ptr<OpenFolder> earlier;  // the record's earlier-N, once opened
  std::string changed_in;               // an earlier-N made for files changed since the record
  std::unique_ptr<OpenFolder> changed;
  bool kept_in_record = false;  // a file undone stays in the record's earlier-N

  // The record's earlier-N, opened once, when it is the folder recorded;
  // one that is missing is made again for a step (`make`), never for a look.
  const OpenFolder* earlier_folder(bool make = false) {
    if (earlier || record.earlier.empty()) return earlier.get();
    if (!folder.entry(record.earlier).exists()) {
      if (!make) return nullptr;
      (void)folder.make_folder(record.earlier);
    }
    auto opened = std::make_unique<OpenFolder>(folder, record.earlier);
    if (opened->opened()) earlier = std::move(opened);
    return earlier.get();
  }

  // The folder a recorded name is in, and its name there.
  const OpenFolder* place(const std::string& name, std::string& leaf, bool make = false) {
    if (!record.earlier.empty() && name.starts_with(record.earlier + "/")) {
      leaf = name.substr(record.earlier.size() + 1);
      return earlier_folder(make);
    }
    leaf = name;
    return &folder;
  }

  Entry entry(const std::string& name) {
    std::string leaf;
    const OpenFolder* in = place(name, leaf);
    return in ? in->entry(leaf) : Entry{};
  }

  // Renames a recorded name to another, never over an entry that stands
  // there.
  bool move(const std::string& from, const std::string& to) {
    std::string from_leaf, to_leaf;
    const OpenFolder* from_in = place(from, from_leaf, true);
    const OpenFolder* to_in = place(to, to_leaf, true);
    if (!from_in || !to_in || to_in->entry(to_leaf).exists()) return false;
    if (from_in == to_in) return from_in->rename_new(from_leaf, to_leaf);
    return from_in->rename(from_leaf, to_leaf, to_in);
  }

  // Keeps a file of the folder that is not to be overwritten or removed
  // (an edit made since the record was written, a backup that differs from
  // its dump) in an earlier-N of its own.
  bool keep_aside(const std::string& from, const std::string& target) {
    if (!changed) {
      const std::string name = free_numbered_name(folder.names(), kEarlier);
      if (!folder.make_folder(name)) return false;
      auto made = std::make_unique<OpenFolder>(folder, name);
      if (!made->opened()) return false;
      changed_in = name;
      changed = std::move(made);
    }
    return !changed->entry(target).exists() && folder.rename(from, target, changed.get());
  }

  // Whether every file the record names that is present is the one it
  // describes, in a state the steps leave: the record may then be acted
  // on. A target may hold anything (an edit, or what a user put there).
  bool matches_folder(const std::vector<std::string>& set) {
    if (!record.earlier.empty()) {
      const Entry e = folder.entry(record.earlier);
      if (e.exists() && !is_recorded(e, record.earlier_folder)) return false;
      if (e.exists() && !earlier_folder()) return false;
    }
    std::set<std::string> targets;
    for (const Recorded& f : record.files) {
      std::string upper = f.target;
      for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      bool of_set = false;
      for (const std::string& name : set) of_set = of_set || same_ignoring_case(name, f.target);
      if (!of_set || !targets.insert(upper).second) return false;
      const Entry temp = entry(f.temp);
      if (temp.exists() && !(temp.plain() && is_recorded(temp, f.made))) return false;
      if (!f.backup.empty()) {
        const Entry backup = entry(f.backup);
        // A link or a file with other names is only ever moved beside, and kept by a copy.
        const bool own_kind = backup.plain() || (f.copy && backup.kind != EntryKind::folder);
        if (backup.exists() && !(own_kind && is_recorded(backup, f.earlier))) return false;
      }
      if (f.copy) {
        const Entry copied = entry(f.kept);
        if (copied.exists() && !(copied.plain() && is_recorded(copied, f.copied))) return false;
      }
    }
    return true;
  }

  // Each earlier file moved away and its new one put in place, in order;
  // the steps already done (by a run that was interrupted) are passed
  // over. False, with `failed` set, when a step can not be done.
  bool forward(std::size_t& failed) {
    if (!record.earlier.empty() && !earlier_folder(true)) return false;
    for (std::size_t k = 0; k < record.files.size(); ++k) {
      failed = k;
      const Recorded& f = record.files[k];
      // The record is written once every temporary is complete: one that
      // is gone has been renamed into place.
      const Entry temp = entry(f.temp);
      if (!temp.exists()) continue;
      if (!(temp.plain() && is_recorded(temp, f.made))) return false;
      reached(("moving " + f.target).c_str());
      const Entry target = folder.entry(f.target);
      if (target.exists()) {
        if (!f.backup.empty() && is_recorded(target, f.earlier)) {
          if (!move(f.target, f.backup)) return false;
        } else if (!(target.kind == EntryKind::file || target.kind == EntryKind::link) ||
                   !keep_aside(f.target, f.target)) {
          return false;
        }
      }
      reached(("placing " + f.target).c_str());
      if (!move(f.temp, f.target)) return false;
    }
    return true;
  }

  // Every earlier file back in its place, the record removed. A new file
  // in place is removed by the run that made it; a later run keeps it in
  // earlier-N, as it keeps an earlier file whose place is taken meanwhile.
  // False when an earlier file could not be put back (the folder can not be
  // written): the record stays.
  bool backward() {
    bool restored = true;
    for (std::size_t k = record.files.size(); k-- > 0;) {
      const Recorded& f = record.files[k];
      const Entry target = folder.entry(f.target);
      const bool ours_in_place = is_recorded(target, f.made);
      const bool moved = !f.backup.empty() && is_recorded(entry(f.backup), f.earlier);
      if (ours_in_place && (own ? !folder.remove(f.target) : !keep_aside(f.target, f.target))) {
        restored = false;
      }
      // An earlier file whose place is taken (a folder put there) stays in
      // earlier-N, where it may be; one beside goes into earlier-N.
      if (moved && (folder.entry(f.target).exists() || !move(f.backup, f.target))) {
        if (f.backup == f.kept) {
          kept_in_record = true;
        } else if (!keep_aside(f.backup, f.target)) {
          restored = false;
        }
      }
      (void)remove_ended_temporary(folder, f.temp, &f.made);
      if (f.copy && own) {
        std::string leaf;
        const OpenFolder* in = place(f.kept, leaf);
        if (in && is_recorded(in->entry(leaf), f.copied)) (void)in->remove(leaf);
      } else if (f.copy) {
        kept_in_record = kept_in_record || is_recorded(entry(f.kept), f.copied);
      }
    }
    if (!record.earlier.empty() && earlier) {
      earlier.reset();
      (void)folder.remove_empty_folder(record.earlier);
    }
    if (!kept_in_record) record.earlier.clear();
    if (restored) end_record();
    return restored;
  }

  // Once every new file is in place and synced into its folder: the files
  // moved away that are not kept are removed, then the record. A later run
  // removes a backup only when it holds the text of the dump now in place
  // (its line 2, the track's name, aside) and keeps any other in earlier-N.
  // Their removal is not waited for: should a power cut undo it, the next
  // run finds every file in place and only removes them again. False when
  // a sync failed.
  bool finish() {
    bool durable = folder.sync();
    if (earlier) durable = earlier->sync() && durable;
    for (const Recorded& f : record.files) {
      if (f.backup.empty() || f.backup == f.kept || !is_recorded(entry(f.backup), f.earlier)) {
        continue;
      }
      bool removable = own;
      if (!removable && f.copy) {
        // The copy kept stands for the file beside only when it holds its
        // bytes; a link beside holds none of its own.
        std::string leaf;
        const OpenFolder* in = place(f.kept, leaf);
        const bool link = entry(f.backup).kind == EntryKind::link;
        const std::optional<std::string> was =
            link ? std::nullopt : read_entry(folder, f.backup, kLongestRecord << 8);
        const std::optional<std::string> copy =
            in ? read_entry(*in, leaf, kLongestRecord << 8) : std::nullopt;
        removable =
            is_recorded(entry(f.kept), f.copied) && (link || (was && copy && *was == *copy));
      } else if (!removable) {
        const std::optional<std::string> was = read_entry(folder, f.backup, kLongestRecord << 8);
        const std::optional<std::string> now = read_entry(folder, f.target, kLongestRecord << 8);
        removable = was && now && same_but_line_2(*was, *now);
      }
      if (removable) {
        (void)folder.remove(f.backup);
      } else {
        (void)keep_aside(f.backup, f.target);
      }
    }
    if (changed) durable = changed->sync() && durable;
    reached("removing the record");
    end_record();
    return durable;
  }

  void end_record() const { (void)folder.remove(kRecordName); }

  // The earlier-N folders that received files, named as the run names the
  // files ("DIR/earlier-1").
  std::string kept_in_folder() const {
    const std::string in = record.earlier.empty() ? "" : folder.prefix() + record.earlier;
    const std::string changed_here = changed_in.empty() ? "" : folder.prefix() + changed_in;
    if (in.empty() || changed_here.empty()) return in + changed_here;
    return in + " and " + changed_here;
  }
};

// The record in place, or false; `synced` false when the folder's sync
// failed, which leaves the record's coming through a power cut unsure, as
// the renames'.
bool write_record(const Replacing& r, bool& synced) {
  const std::string text = format_record(r.record);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = temporary_name(kRecordName, attempt);
    const int fd = r.folder.open(temp, O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    ListedTemporary listed;
    const bool written = listed.list(r.folder.prefix() + temp, r.folder.descriptor()) &&
                         write_all(fd, text) && sync_file(fd, r.folder.prefix() + temp);
    const bool closed = close_file(fd) == 0;
    if (written && closed && r.folder.rename_new(temp, kRecordName)) {
      synced = r.folder.sync();
      return true;
    }
    (void)r.folder.remove(temp);
    return false;
  }
  return false;
}

// The record's text, when it is a plain file of its own: opened without
// waiting (a FIFO in its place never hangs the run) and never through a
// link.
std::optional<std::string> record_text(const OpenFolder& folder) {
  if (!folder.entry(kRecordName).plain()) return std::nullopt;
  return read_entry(folder, kRecordName, kLongestRecord);
}

// Undoes what the making of a set did before its record: the copies kept
// and the earlier-N made for them.
void drop_kept(Replacing& r) {
  for (const Recorded& f : r.record.files) {
    if (!f.copy || !r.earlier) continue;
    const std::string leaf = f.kept.substr(r.record.earlier.size() + 1);
    if (is_recorded(r.earlier->entry(leaf), f.copied)) (void)r.earlier->remove(leaf);
  }
  if (r.earlier) {
    r.earlier.reset();
    (void)r.folder.remove_empty_folder(r.record.earlier);
  }
}

}  // namespace

std::string temporary_name(const std::string& target, int attempt) {
  return target + ".tmp" + std::to_string(process_id()) + "-" + std::to_string(attempt);
}

std::string free_numbered_name(const std::vector<std::string>& names, const std::string& name) {
  std::vector<bool> taken(names.size() + 2, false);
  for (const std::string& entry : names) {
    unsigned long n = 0;
    if (is_numbered_name(entry, name, n) && n < taken.size()) taken[n] = true;
  }
  std::size_t n = 1;
  while (taken[n]) ++n;
  return name + "-" + std::to_string(n);
}

SetOutcome replace_set(const OpenFolder& folder, const std::vector<SetFile>& files,
                       const std::string& set_of, bool keep_earlier) {
  SignalsHeld held;
  if (!folder.readable()) return {SetResult::cannot_sync, 0, {}};
  Replacing r(folder, {set_of, {}, {}, {}}, true);
  if (keep_earlier) {
    // A name taken meanwhile, or one that is a link or no folder, is passed over.
    for (int attempt = 0; attempt < 100 && !r.earlier; ++attempt) {
      const std::string name = free_numbered_name(folder.names(), kEarlier);
      if (!folder.make_folder(name)) {
        if (errno == EEXIST) continue;
        return {SetResult::cannot_make, 0, folder.prefix() + name};
      }
      auto made = std::make_unique<OpenFolder>(folder, name);
      if (!made->opened()) continue;
      r.record.earlier = name;
      r.record.earlier_folder = folder.entry(name);
      r.earlier = std::move(made);
    }
    if (!r.earlier) return {SetResult::cannot_make, 0, folder.prefix() + kEarlier + "-1"};
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    Recorded f;
    f.target = files[k].target;
    f.temp = files[k].temp;
    f.made = files[k].made;
    // The temporary is still the file its maker wrote, in this folder.
    const Entry temp = folder.entry(f.temp);
    const Entry target = folder.entry(f.target);
    // Only a file or a link is replaced; anything else keeps its place.
    const bool replaceable = target.kind == EntryKind::file || target.kind == EntryKind::link;
    if (!(temp.plain() && is_recorded(temp, f.made)) || (target.exists() && !replaceable)) {
      drop_kept(r);
      return {SetResult::failed, k, {}};
    }
    if (target.exists()) {
      f.earlier = target;
      f.backup = f.temp;
      f.backup.replace(f.backup.rfind(".tmp"), 4, ".old");
      if (keep_earlier) {
        f.kept = r.record.earlier + "/" + f.target;
        f.copy = !target.plain();
        if (!f.copy) f.backup = f.kept;
      }
      if (folder.entry(f.backup).exists()) {
        drop_kept(r);
        return {SetResult::failed, k, {}};
      }
    }
    if (f.copy) {
      const std::optional<std::string> bytes =
          read_entry(folder, f.target, kLongestRecord << 8, true);
      const std::optional<Entry> copied =
          bytes ? write_new_file(*r.earlier, f.target, *bytes) : std::nullopt;
      if (!copied) {
        drop_kept(r);
        return {SetResult::cannot_make, 0, folder.prefix() + f.kept};
      }
      f.copied = *copied;
    }
    r.record.files.push_back(std::move(f));
  }
  if (r.earlier && !r.earlier->sync()) {
    drop_kept(r);
    return {SetResult::cannot_sync, 0, {}};
  }
  bool synced = true;
  if (!write_record(r, synced)) {
    drop_kept(r);
    return {SetResult::cannot_make, 0, folder.prefix() + kRecordName};
  }
  reached("record written");
  std::size_t failed = 0;
  if (!r.forward(failed)) {
    r.backward();
    (void)folder.sync();
    return {SetResult::failed, failed, r.kept_in_folder()};
  }
  reached("placed");
  const bool durable = r.finish() && synced;
  return {durable ? SetResult::placed : SetResult::not_durable, 0, r.kept_in_folder()};
}

bool is_kept_beside(std::string_view name) {
  unsigned long n = 0;
  return same_ignoring_case(name, kRecordName) || same_ignoring_case(name, kLockFileName) ||
         is_numbered_name(name, kRecordName, n);
}

bool has_record(const OpenFolder& folder, std::string* set_of) {
  if (!folder.entry(kRecordName).exists()) return false;
  if (set_of) {
    const std::optional<std::string> text = record_text(folder);
    const std::optional<Record> record = text ? parse_record(*text) : std::nullopt;
    *set_of = record ? record->set_of : std::string();
  }
  return true;
}

Interrupted finish_interrupted(const OpenFolder& folder, const std::vector<std::string>& set) {
  Interrupted out;
  if (!folder.entry(kRecordName).exists()) return out;
  SignalsHeld held;
  const std::optional<std::string> text = record_text(folder);
  std::optional<Record> record = text ? parse_record(*text) : std::nullopt;
  Replacing r(folder, record ? std::move(*record) : Record{}, false);
  out.set_of = r.record.set_of;
  if (!record || !r.matches_folder(set)) {
    r.earlier.reset();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = free_numbered_name(folder.names(), kRecordName);
      if (folder.rename_new(kRecordName, name)) {
        (void)folder.sync();
        out.state = Interrupted::set_aside;
        out.set_aside_as = folder.prefix() + name;
        return out;
      }
      if (errno != EEXIST) break;
    }
    out.state = Interrupted::unreadable;
    return out;
  }
  std::size_t failed = 0;
  if (r.forward(failed)) {
    (void)r.finish();
    out.state = Interrupted::finished;
  } else {
    out.state = r.backward() ? Interrupted::undone : Interrupted::stuck;
    (void)folder.sync();
  }
  out.kept_in = r.kept_in_folder();
  return out;
}

void remove_stale_temporaries(const OpenFolder& folder, const std::vector<std::string>& targets) {
  for (const std::string& entry : folder.names()) {
    if (is_temporary_of(entry, targets)) (void)remove_ended_temporary(folder, entry);
  }
}

}  // namespace platform
