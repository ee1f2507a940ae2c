#include "decoder/decode.h"

#include <memory>

#include "base/formatted.h"
#include "base/shown_text.h"
#include "decoder/text_dump.h"
#include "decoder/track_reader.h"
#include "track/dump_kinds.h"

namespace decoder {
namespace {

// quobrin's message for a file it can not open; a space stands before the
// line end, as the console has always shown it.
constexpr const char* kCannotOpen = "Can not open %s. \n";

// "Opening <dump>....<kind's text>done", and the warning of walls that the
// encoder cannot read back as they are.
constexpr platform::FileMessages kDumpMessages{
    .cannot_open = kCannotOpen,
    .opened = "Opening %s....%s",
    .cannot_write = "Can not write %s. \n",
    .written = "done\n",
    .warning = "%s does not follow the trksectionptr table.",
};

std::string banner() {
  return platform::formatted(
      "Copyright (c) 2026 the Quobrin authors. Licensed under the MIT licence.\n"
      "Quobrin - track decoder by the Quobrin authors, 2026. Version: %s.\n"
      "Free to use, copy, modify and sell, keeping this notice; no warranty.\n\n",
      kVersion);
}

// A dump, its text made as the file is written, through one small buffer.
platform::OutputFile dump_file(const track::DumpLayout& dump,
                               const std::shared_ptr<const TrackReading>& reading,
                               const std::string& track_file_name) {
  const std::string name = dump.file_name;
  DumpDescription description = describe_text_dump(dump.kind, reading->image);
  platform::OutputFile file;
  file.messages = &kDumpMessages;
  file.name = name;
  file.detail = std::move(description.console_text);
  file.warns = !description.follows_sections;
  file.stream = [kind = dump.kind, name, track_file_name, reading,
                 walls = description.walls](platform::ByteSink& sink) {
    return stream_text_dump(kind, name, track_file_name, reading->image, sink, walls.get());
  };
  return file;
}

}  // namespace

std::string after_track_name(std::string_view track_file_name, std::string_view text) {
  std::string out;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) {
      out.append(platform::shown(track_file_name))
          .append(": ")
          .append(text.substr(start, end - start)) += '\n';
    }
    start = end + 1;
  }
  return out;
}

DecodeInput input_in_memory(const std::string& track_file_name, std::string_view bytes) {
  DecodeInput input;
  input.track_file_name = track_file_name;
  input.file =
      platform::file_bytes(track_file_name, bytes, kMostBytesRead, platform::Beyond::unread);
  input.file_length = static_cast<int64_t>(bytes.size());
  return input;
}

TrackReading read_track_input(const DecodeInput& input, std::size_t memory_limit) {
  // As typed, the name may hold control characters (a line feed too): the
  // console lines show each as '?', line 2 of the dumps as dump_file writes it.
  const std::string shown_name = platform::shown(input.track_file_name);
  if (!input.file) {
    TrackReading none;
    none.report.fail(input.file.message_or(platform::formatted(kCannotOpen, shown_name.c_str())));
    return none;
  }
  return read_track(input.file->view(), shown_name, memory_limit, input.file_length);
}

platform::RunOutcome decode_run(const DecodeInput& input, std::size_t memory_limit) {
  platform::RunOutcome out;
  out.set_of = input.track_file_name;
  out.report.say(banner());
  auto reading = std::make_shared<TrackReading>(read_track_input(input, memory_limit));
  out.report.add(std::move(reading->report));
  if (out.report.failed()) return out;
  for (const track::DumpLayout& dump : track::kDumps) {
    out.files.push_back(dump_file(dump, reading, input.track_file_name));
  }
  return out;
}

}  // namespace decoder
