/*
 * Turns what a run said, and the files it made, into console text or a list of diagnostics. Report
 * keeps messages in the order they came; the readers here pull the failures out so that they come
 * last. File messages are formats looked up in the file's table, and a null table or format gives
 * empty text, which callers can append without asking. run_diagnostics and console_text walk the
 * files in the same order, and both leave the files out once the report has failed.
 */
#include "base/report.h"

#include "base/formatted.h"

namespace platform {

std::string console_line(const Diagnostic& d) {
  if (d.severity == Severity::progress) return d.text;
  std::string out;
  if (d.severity == Severity::warning) out = "WARNING: ";
  if (d.severity == Severity::note) out = "NOTE: ";
  if (d.line > 0) {
    out += d.file + ":" + std::to_string(d.line) + ": ";
  } else if (!d.file.empty()) {
    out += d.file + ": ";
  }
  return out + d.text + "\n";
}

std::string console_lines(const std::vector<Diagnostic>& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics) out += console_line(d);
  return out;
}

Diagnostic failure_message(std::string message) {
  // console_line adds a line end of its own, so one is taken off here; keeping it would print a
  // blank line.
  if (message.ends_with('\n')) message.pop_back();
  return Diagnostic{Severity::failure, {}, 0, std::move(message)};
}

// Two passes move the failures behind the rest while each group keeps its order. There can be
// several failures when the report was read on past the first.
std::vector<Diagnostic> Report::said() const {
  std::vector<Diagnostic> out;
  out.reserve(said_.size());
  for (const Diagnostic& d : said_) {
    if (d.severity != Severity::failure) out.push_back(d);
  }
  for (const Diagnostic& d : said_) {
    if (d.severity == Severity::failure) out.push_back(d);
  }
  return out;
}

std::vector<Diagnostic> Report::diagnostics() const {
  std::vector<Diagnostic> out;
  // Going through said() rather than said_ is what puts the failures last.
  for (const Diagnostic& d : said()) {
    if (d.severity != Severity::progress) out.push_back(d);
  }
  return out;
}

std::string Report::console() const {
  std::string out;
  for (const Diagnostic& d : said_) {
    if (d.severity != Severity::failure) out += console_line(d);
  }
  return out;
}

std::optional<std::string> Report::failure() const {
  // The first failure in the list is the one shown, even when later ones were added.
  for (const Diagnostic& d : said_) {
    if (d.severity == Severity::failure) return console_line(d);
  }
  return std::nullopt;
}

namespace {

// A message of the file's kind, "" where it has none.
std::string of_file(const OutputFile& file, const char* format, const char* other = "") {
  // `other` is passed even to formats with a single %s; printf ignores arguments left over.
  if (file.messages == nullptr || format == nullptr) return {};
  return formatted(format, file.name.c_str(), other);
}

std::optional<Diagnostic> warning_of(const OutputFile& file, const char* format) {
  const std::string text = of_file(file, format);
  // Empty text means the kind has no such warning, so no bare "WARNING: " line is made.
  if (text.empty()) return std::nullopt;
  return Diagnostic{Severity::warning, {}, 0, text};
}

}  // namespace

std::string file_message(const OutputFile& file, FileMessage which) {
  const FileMessages* m = file.messages;
  if (m == nullptr) return {};
  switch (which) {
    case FileMessage::before:
      return of_file(file, m->before);
    case FileMessage::cannot_open:
      return of_file(file, m->cannot_open);
    case FileMessage::opened:
      return of_file(file, m->opened, file.detail.c_str());
    case FileMessage::cannot_write: {
      // An opening line the writing left open is ended first.
      const bool open_line = m->opened != nullptr && !of_file(file, m->opened).ends_with('\n');
      return (open_line ? "\n" : "") + of_file(file, m->cannot_write);
    }
    case FileMessage::cannot_place:
      return of_file(file, m->cannot_write);
    case FileMessage::written:
      return of_file(file, m->written);
    case FileMessage::is_link:
      return of_file(file, m->is_link);
    case FileMessage::hard_linked:
      return of_file(file, m->hard_linked);
  }
  return {};
}

std::string same_file_message(const OutputFile& file, std::size_t input) {
  // `input` counts from 0 into the file's inputs; a number past the end gives no message. The
  // second of the pair is the name as shown, the first its path.
  if (file.messages == nullptr || input >= file.inputs.size()) return {};
  return of_file(file, file.messages->same_file, file.inputs[input].second.c_str());
}

std::optional<Diagnostic> created_warning(const OutputFile& file) {
  return warning_of(file, file.messages == nullptr ? nullptr : file.messages->created);
}

std::optional<Diagnostic> written_warning(const OutputFile& file) {
  if (!file.warns) return std::nullopt;
  return warning_of(file, file.messages == nullptr ? nullptr : file.messages->warning);
}

namespace {

// The warning that the file had to be made, when it was written over at its
// start and `created`.
std::optional<Diagnostic> made_warning(const OutputFile& file, bool created) {
  // `created` is one flag for the whole run, so files of the other modes are filtered out here.
  if (!created || file.mode != OutputFile::Mode::overwrite_start) return std::nullopt;
  return created_warning(file);
}

}  // namespace

std::vector<Diagnostic> run_diagnostics(const RunOutcome& outcome, bool created) {
  std::vector<Diagnostic> out = outcome.report.diagnostics();
  // A failed run writes none of its files, so their warnings would be untrue.
  if (outcome.report.failed()) return out;
  for (const OutputFile& file : outcome.files) {
    if (std::optional<Diagnostic> made = made_warning(file, created)) out.push_back(*made);
    if (std::optional<Diagnostic> warning = written_warning(file)) out.push_back(*warning);
  }
  return out;
}

Bytes whole_bytes(const OutputFile& file) {
  // When `stream` is set, `bytes` is not looked at. Held bytes are copied, as the file is const
  // and keeps its own.
  if (!file.stream) return Bytes(file.bytes.view());
  MemorySink sink;
  (void)file.stream(sink);
  return std::move(sink.bytes);
}

std::string console_text(const RunOutcome& outcome, bool created) {
  // The failure follows all the other report text, wherever it was met.
  std::string text = outcome.report.console() + outcome.report.failure().value_or("");
  if (outcome.report.failed()) return text;
  for (const OutputFile& file : outcome.files) {
    // The order follows the writing of one file: before, opened, the warning that it had to be
    // made, written, then its kind's own warning. `done` comes once, after the last file.
    text += file_message(file, FileMessage::before) + file_message(file, FileMessage::opened);
    if (std::optional<Diagnostic> made = made_warning(file, created)) text += console_line(*made);
    text += file_message(file, FileMessage::written);
    if (std::optional<Diagnostic> warning = written_warning(file)) text += console_line(*warning);
  }
  return text + outcome.done;
}

}  // namespace platform
