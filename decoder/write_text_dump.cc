/*
 * Formats one dump in memory, writes it to a replacement file and adds that file to the caller's
 * list.
 */
#include "decoder/write_text_dump.h"

#include "platform/files.h"

namespace decoder {

DumpStep write_text_dump(track::DumpKind kind, uint16_t count, const std::string& text_file_name,
                         const std::string& track_file_name, const track::TrackImage& image,
                         std::vector<platform::ReplacementFile>& written) {
  DumpStep step;
  platform::Outcome<platform::ReplacementFile> file =
      platform::ReplacementFile::begin(text_file_name);
  if (!file) {
    step.failure = file.message_or("Can not open " + text_file_name + ". \n");
    return step;
  }
  FormattedDump dump = format_text_dump(kind, count, text_file_name, track_file_name, image);
  step.console = "Opening " + text_file_name + "...." + dump.console_text;
  // The progress line is already in `step.console`, so a failed write ends it with a bare newline
  // instead of "done".
  if (!file->write(dump.text.view())) {
    step.console += "\n";
    step.failure = "Can not write " + text_file_name + ". \n";
    return step;
  }
  // Both failure returns come before this, leaving `written` as it was.
  written.push_back(std::move(*file));
  step.console += "done\n";
  // Only a warning: the file stays in `written` and `failure` stays empty.
  if (!dump.follows_sections) {
    step.console += "WARNING: " + text_file_name + " does not follow the trksectionptr table.\n";
  }
  return step;
}

}  // namespace decoder
