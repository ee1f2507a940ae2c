// What the cores of the three programs hand back. A core works on bytes in
// memory; it gives what its steps say (progress and diagnostics, the
// message that ends the run if one fails) and the files to write, each with
// the table of the console lines that go around it. Only the run layer
// (os/run.h) and the page print them, rendered here, so a program and
// anything else built on the cores show the same text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"

namespace platform {

// How grave a message is, and so how it is shown and what quiet mode (-q)
// keeps: `progress` is console text as it stands (the banners, "Opening
// headrdat.txt....OK."), shown only when not quiet; a note is "NOTE: ...";
// a warning "WARNING: ...", always shown; advice a bare line that quiet
// mode keeps after the warning it follows ("Run dravolt --recompute ...");
// a failure, the message that ends the run, always shown.
enum class Severity { progress, note, advice, warning, failure };

// One thing a run says, in a form that tools can take apart: how grave it
// is, the file and line it points at, and its text. The console shows it as
// console_line() renders it, and only so.
struct Diagnostic {
  Severity severity = Severity::warning;
  std::string file;  // the dump (or other input) it points into; empty when none
  int line = 0;      // from 1 in `file`; 0 when it names no line
  std::string text;  // without its "WARNING: ", place and last line end; progress: as shown
};

// Progress as it stands; otherwise "WARNING: " for a warning ("NOTE: " for
// a note), then its place, "FILE:LINE: " or "FILE: ", its text and a line end.
std::string console_line(const Diagnostic& diagnostic);

// The console lines of several, in order.
std::string console_lines(const std::vector<Diagnostic>& diagnostics);

// A failure of no particular line; `message` as the console shows it.
Diagnostic failure_message(std::string message);

// What a step says, in order: its progress and its diagnostics, the failure
// that ends it (if it failed) last. Text is made only when it is shown.
class Report {
 public:
  static Report failing(Diagnostic diagnostic) {
    Report out;
    out.fail(std::move(diagnostic));
    return out;
  }
  static Report failing(std::string message) {
    return failing(failure_message(std::move(message)));
  }
  bool failed() const { return failed_; }
  // Console text, as it stands.
  void say(std::string text) {
    if (!text.empty()) said_.push_back({Severity::progress, {}, 0, std::move(text)});
  }
  // A note, a warning or advice, in its place.
  void warn(Diagnostic diagnostic) { said_.push_back(std::move(diagnostic)); }
  // The message that ends the run, unless one already does.
  void fail(Diagnostic diagnostic) {
    if (failed_) return;
    diagnostic.severity = Severity::failure;
    said_.push_back(std::move(diagnostic));
    failed_ = true;
  }
  void fail(std::string message) { fail(failure_message(std::move(message))); }
  // Reads on past the failure met (the live check shows each dump's
  // first): it stays listed, and failure() is still the first one met.
  void read_on() { failed_ = false; }
  // Once read on: failed when any failure is listed.
  void end_reading_on() { failed_ = failure().has_value(); }
  // What this step says, then what the next one says; the first failure stands.
  // A later failure (the live check's, one for each dump) is only listed.
  void add(Report next) {
    for (Diagnostic& d : next.said_) {
      if (d.severity == Severity::failure && !failed_) {
        fail(std::move(d));
      } else {
        said_.push_back(std::move(d));
      }
    }
  }

  // All it says, in order; the failure, if any, last of all.
  std::vector<Diagnostic> said() const;
  // The diagnostics alone (no progress), in order, the failure last.
  std::vector<Diagnostic> diagnostics() const;
  // The console text of all but the failure.
  std::string console() const;
  // The failure as the console shows it.
  std::optional<std::string> failure() const;

 private:
  std::vector<Diagnostic> said_;  // the failure among them where it was met
  bool failed_ = false;
};

// What the console shows around the writing of one kind of file: each a
// format of the file's name as shown (`opened` also of its detail, and
// `same_file` of the input's name as shown), null where the kind shows none.
struct FileMessages {
  const char* before = nullptr;  // before the file is opened
  // The failure when it can not be opened, unless the reason is known.
  const char* cannot_open = nullptr;
  const char* opened = nullptr;        // once it is open
  const char* cannot_write = nullptr;  // the failure when it can not be written or put in place
  const char* written = nullptr;       // once written
  const char* warning = nullptr;       // a warning once written, when the file `warns`
  // overwrite_start only: a warning once written when the file had to be
  // made, and the failures when it is a link, when it has more than one
  // name, and when it is one of the run's inputs.
  const char* created = nullptr;
  const char* is_link = nullptr;
  const char* hard_linked = nullptr;
  const char* same_file = nullptr;
};

// A file the run writes, and what its messages say of it.
struct OutputFile {
  enum class Mode {
    // Written whole to a temporary file beside its own; the run's replaced
    // files go into place together once all are written.
    replace,
    // `bytes` go over the start of the file, which keeps the rest.
    overwrite_start,
    // Written as `replace` is, alone, and put in place only where no file
    // stands: one that appeared since the run began stops it.
    create
  };
  const FileMessages* messages = nullptr;
  std::string name;    // as the messages show it
  std::string folder;  // "" or "DIR/": where it is written, when not where the run stands
  std::string detail;  // what the opening line says after the name, where its kind shows one
  bool warns = false;  // its kind's warning follows once it is written
  Bytes bytes;
  // When set, the bytes are made as the file is written, a piece at a time,
  // instead of held in `bytes`; false when the sink failed.
  std::function<bool(ByteSink&)> stream;
  Mode mode = Mode::replace;
  // replace only: the run tells whether the new bytes differ from those of
  // the file that stands in its place, line `uncompared_line` (from 1) aside.
  bool compared_with_earlier = false;
  int uncompared_line = 0;
  // overwrite_start only: the run's inputs it must not be, each by its path
  // and by its name as shown.
  std::vector<std::pair<std::string, std::string>> inputs;

  std::string path() const { return folder + name; }
};

// The console lines of a file's messages, as its kind shows them.
enum class FileMessage {
  before,
  cannot_open,
  opened,
  cannot_write,  // after the opening line, on a line of its own
  cannot_place,  // once every file is written
  written,
  is_link,
  hard_linked
};
std::string file_message(const OutputFile& file, FileMessage which);

// The failure when the file is the run's input number `input`.
std::string same_file_message(const OutputFile& file, std::size_t input);

// The warning once the file is written over at its start, when it had to
// be made; none where its kind has none.
std::optional<Diagnostic> created_warning(const OutputFile& file);

// Its kind's warning once it is written, when it warns.
std::optional<Diagnostic> written_warning(const OutputFile& file);

// The file's bytes, made whole in memory when they are streamed.
Bytes whole_bytes(const OutputFile& file);

// A whole run: its report, then, when it did not fail, its files in order,
// and the text once they are all in place.
struct RunOutcome {
  Report report;
  std::vector<OutputFile> files;
  std::string done;
  // What the replaced files are of (the track file), named by a later run
  // that finishes their replacement after an interruption.
  std::string set_of;
  // When a replaced file differs from its `earlier` bytes: whether the
  // earlier files give what the run's files give all the same (they rebuild
  // to the track decoded). When not, or when this is not set, the earlier
  // files are kept in a new earlier-N in their folder.
  std::function<bool()> earlier_equivalent;
};

// Every diagnostic of the run in the order the console shows them: the
// report's, then each file's. `created` as for console_text.
std::vector<Diagnostic> run_diagnostics(const RunOutcome& outcome, bool created = false);

// The whole console text of the run when every file is written as it
// should be, as something built on the cores without files shows it.
// `created`: the files written over at their start did not exist before.
std::string console_text(const RunOutcome& outcome, bool created = false);

}  // namespace platform
