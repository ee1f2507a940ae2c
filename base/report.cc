#include "base/report.h"

namespace platform {

std::string console_line(const Diagnostic& d) {
  std::string out;
  if (d.severity == Severity::warning) out = "WARNING: ";
  if (d.severity == Severity::note) out = "NOTE: ";
  if (!d.place_shown) return out + d.text + "\n";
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
  if (message.ends_with('\n')) message.pop_back();
  return Diagnostic{Severity::failure, {}, 0, std::move(message)};
}

namespace {

// The file was written over at its start and had to be made.
bool made(const OutputFile& file, bool created) {
  return created && file.mode == OutputFile::Mode::overwrite_start && file.created;
}

}  // namespace

std::vector<Diagnostic> run_diagnostics(const RunOutcome& outcome, bool created) {
  std::vector<Diagnostic> out = outcome.report.diagnostics;
  if (outcome.report.failed()) return out;
  for (const OutputFile& file : outcome.files) {
    if (made(file, created)) out.push_back(*file.created);
    out.insert(out.end(), file.warnings.begin(), file.warnings.end());
  }
  return out;
}

Bytes whole_bytes(const OutputFile& file) {
  if (!file.stream) return Bytes(file.bytes.view());
  MemorySink sink;
  (void)file.stream(sink);
  return std::move(sink.bytes);
}

std::string console_text(const RunOutcome& outcome, bool created) {
  std::string text = outcome.report.console + outcome.report.failure.value_or("");
  if (outcome.report.failed()) return text;
  for (const OutputFile& file : outcome.files) {
    text += file.before + file.opened + (made(file, created) ? console_line(*file.created) : "") +
            file.written + console_lines(file.warnings);
  }
  return text + outcome.done;
}

}  // namespace platform
