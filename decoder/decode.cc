#include "decoder/decode.h"

#include <memory>

#include "base/formatted.h"
#include "base/shown_text.h"
#include "decoder/text_dump.h"
#include "decoder/track_reader.h"
#include "track/dump_kinds.h"

namespace decoder {
namespace {

// quobrin's messages for a file it can not open or write; a space stands
// before the line end, as the console has always shown them.
constexpr const char* kCannotOpen = "Can not open %s. \n";
constexpr const char* kCannotWrite = "Can not write %s. \n";

std::string banner() {
  return platform::formatted(
      "Copyright (c) 2026 the Quobrin authors. Licensed under the MIT licence.\n"
      "Quobrin - track decoder by the Quobrin authors, 2026. Version: %s.\n"
      "Free to use, copy, modify and sell, keeping this notice; no warranty.\n\n",
      kVersion);
}

// "Opening <file>....<kind's text>done", and the warning of walls that the
// encoder cannot read back as they are.
// The text itself is made as the file is written, through one small buffer.
platform::OutputFile dump_file(const track::DumpLayout& dump,
                               const std::shared_ptr<const TrackReading>& reading,
                               const std::string& track_file_name) {
  const std::string name = dump.file_name;
  const DumpDescription formatted = describe_text_dump(dump.kind, reading->image);
  platform::OutputFile file;
  file.name = name;
  file.stream = [kind = dump.kind, name, track_file_name, reading,
                 walls = formatted.walls](platform::ByteSink& sink) {
    return stream_text_dump(kind, name, track_file_name, reading->image, sink, walls.get());
  };
  file.cannot_open = platform::formatted(kCannotOpen, name.c_str());
  file.opened =
      platform::formatted("Opening %s....%s", name.c_str(), formatted.console_text.c_str());
  // After the console line's dots, on a line of its own.
  file.cannot_place = platform::formatted(kCannotWrite, name.c_str());
  file.cannot_write = "\n" + file.cannot_place;
  file.written = "done\n";
  if (!formatted.follows_sections) {
    file.warnings.push_back(
        {platform::Severity::warning,
         {},
         0,
         platform::formatted("%s does not follow the trksectionptr table.", name.c_str())});
  }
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
