#include "platform/report.h"

namespace platform {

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
    const bool made = created && file.mode == OutputFile::Mode::overwrite_start;
    text += file.before + file.opened + (made ? file.created : "") + file.written;
  }
  return text + outcome.done;
}

}  // namespace platform
