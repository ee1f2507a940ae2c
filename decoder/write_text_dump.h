// Writes one text dump to a temporary file beside its own and reports it as
// the console shows it: "Opening <file>....<kind's text>done". The five are
// put in place together once all are written (platform::put_in_place), so
// that a run cut short leaves the earlier five as they were.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decoder/text_dump.h"
#include "platform/files.h"

namespace decoder {

struct DumpStep {
  std::string console;                 // the progress line, "\n" line ends
  std::optional<std::string> failure;  // the message that ends the run, if any
};

DumpStep write_text_dump(track::DumpKind kind, uint16_t count, const std::string& text_file_name,
                         const std::string& track_file_name, const track::TrackImage& image,
                         std::vector<platform::ReplacementFile>& written);

}  // namespace decoder
