// Messages from printf-style formats, so that each message is one string
// literal that a search for its text finds.
#pragma once

#include <string>

namespace platform {

// The text that std::printf would print for `format` and its arguments.
[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...);

}  // namespace platform
