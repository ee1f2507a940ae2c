// What the cores of the three programs hand back. A core works on bytes in
// memory; it gives the console text of its steps, the message that ends the
// run if one fails, and the files to write, each with the console lines
// that go around it. Only the main prints and writes them (platform/run.h),
// so a program and anything else built on the cores show the same text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bytes.h"

namespace platform {

// A step's console text ("\n" line ends) and the message that ends the run,
// if the step failed.
struct Report {
  std::string console;
  std::optional<std::string> failure;

  static Report failing(std::string message) { return Report{{}, std::move(message)}; }
  bool failed() const { return failure.has_value(); }
  // This step's text followed by the next step's; the first failure stands.
  void add(Report next) {
    console += next.console;
    if (!failure) failure = std::move(next.failure);
  }
};

// A file the run writes, and what the console shows around the writing.
struct OutputFile {
  enum class Mode {
    // Written whole to a temporary file beside its own; the run's replaced
    // files go into place together once all are written.
    replace,
    // `bytes` go over the start of the file, which keeps the rest.
    overwrite_start
  };
  std::string name;
  Bytes bytes;
  // When set, the bytes are made as the file is written, a piece at a time,
  // instead of held in `bytes`; false when the sink failed.
  std::function<bool(ByteSink&)> stream;
  Mode mode = Mode::replace;
  std::string before;        // printed before the file is opened
  std::string cannot_open;   // the failure when it cannot be opened, unless the reason is known
  std::string opened;        // once it is open
  std::string cannot_write;  // the failure when it cannot be written
  std::string created;       // overwrite_start only: once written, when the file had to be made
  std::string written;       // once written
  std::string cannot_place;  // replace only: the failure when it cannot be put in place
};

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
  // The earlier files hold other text than the new ones: they are kept in
  // a new earlier-N in their folder.
  bool keep_earlier = false;
};

// The whole console text of the run when every file is written as it
// should be, as something built on the cores without files shows it.
// `created`: the files written over at their start did not exist before.
std::string console_text(const RunOutcome& outcome, bool created = false);

}  // namespace platform
