#include "platform/run.h"

#include <vector>

#include "platform/files.h"

namespace platform {
namespace {

// Hands each piece of a streamed file to its temporary file.
class ReplacementSink final : public ByteSink {
 public:
  explicit ReplacementSink(ReplacementFile& file) : file_(file) {}
  bool put(std::string_view piece) override { return file_.append(piece); }

 private:
  ReplacementFile& file_;
};

bool write_whole(ReplacementFile& out, const OutputFile& file) {
  if (!file.stream) return out.write(file.bytes.view());
  ReplacementSink sink(out);
  return file.stream(sink) && out.finish();
}

// Writes a file that replaces its target into its temporary file, which
// joins `written`.
bool write_replacement(Console& console, const OutputFile& file,
                       std::vector<ReplacementFile>& written) {
  Outcome<ReplacementFile> out = ReplacementFile::begin(file.name);
  if (!out) {
    console.print(out.message_or(file.cannot_open));
    return false;
  }
  console.print(file.opened);
  if (!write_whole(*out, file)) {
    console.print(file.cannot_write);
    return false;
  }
  written.push_back(std::move(*out));
  return true;
}

bool overwrite_start(Console& console, const OutputFile& file) {
  const Update update = overwrite_file_start(file.name, file.bytes.view());
  if (update.result == UpdateResult::cannot_open) {
    console.print(update.refusal.empty() ? file.cannot_open : update.refusal);
    return false;
  }
  console.print(file.opened);
  if (update.result == UpdateResult::cannot_write) {
    console.print(file.cannot_write);
    return false;
  }
  if (update.result == UpdateResult::created) console.print(file.created);
  return true;
}

}  // namespace

int carry_out(Console& console, const RunOutcome& outcome) {
  if (!console.show(outcome.report)) return 1;
  std::vector<ReplacementFile> written;
  std::vector<const OutputFile*> replaced;
  for (const OutputFile& file : outcome.files) {
    if (!console.ok()) return 1;
    console.print(file.before);
    if (file.mode == OutputFile::Mode::replace) {
      if (!write_replacement(console, file, written)) return 1;
      replaced.push_back(&file);
    } else if (!overwrite_start(console, file)) {
      return 1;
    }
    console.print(file.written);
  }
  if (!console.ok()) return 1;
  if (std::optional<std::size_t> failed = put_in_place(written)) {
    console.print(replaced[*failed]->cannot_place);
    return 1;
  }
  console.print(outcome.done);
  return console.status();
}

int reply(Console& console, const CommandLine& line) {
  console.print(line.reply.value_or(""));
  return console.status(line.reply_status);
}

}  // namespace platform
