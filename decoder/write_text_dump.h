// Writes one text dump file safely and reports it as the console shows it:
// "Opening <file>....<kind's text>done".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "decoder/text_dump.h"

namespace decoder {

struct DumpStep {
  std::string console;                 // the progress line, "\n" line ends
  std::optional<std::string> failure;  // the message that ends the run, if any
};

DumpStep write_text_dump(track::DumpKind kind, uint16_t count, const std::string& text_file_name,
                         const std::string& track_file_name, const track::TrackImage& image);

}  // namespace decoder
