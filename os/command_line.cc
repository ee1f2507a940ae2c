/*
 * Reads argv once from left to right and sorts it into plain arguments, flags and values, or stops
 * at the first request for help or version, or the first refusal, with the text to print in reply.
 * Options are looked up in the program's own table and stored under the table's long name, so
 * has() and value() find them whichever form was typed. Those names are views into the table's
 * text, which must outlive the CommandLine.
 */
#include "os/command_line.h"

#include <algorithm>

#include "base/formatted.h"
#include "base/shown_text.h"
#include "os/platform_io.h"

#ifdef _WIN32
// cmd.exe hands "*.trk" to the program as typed, where a Unix shell expands
// it; the C runtime expands such arguments itself when this is set.
extern "C" {
int _dowildcard = -1;
}
#endif

namespace platform {

bool CommandLine::has(std::string_view long_name) const {
  return std::find(options.begin(), options.end(), long_name) != options.end();
}

std::optional<std::string> CommandLine::value(std::string_view long_name) const {
  // Searched from the back so that the last one given holds: after "-d A -d B" the value is B.
  for (auto v = values.rbegin(); v != values.rend(); ++v) {
    if (v->first == long_name) return v->second;
  }
  return std::nullopt;
}

namespace {

// "quobrin 1.0 (1.0F Release)": the package's version, then the program's own.
std::string version_text(const ProgramInfo& program) {
  std::string text = std::string(program.name) + " " + QUOBRIN_PACKAGE_VERSION;
  if (!program.own_version.empty()) text += " (" + std::string(program.own_version) + ")";
  return text + "\n";
}

// The option `arg` names, and the value written into it ("--directory=x").
const ProgramOption* find_option(const ProgramInfo& program, std::string_view arg,
                                 std::optional<std::string_view>& inline_value) {
  for (const ProgramOption& o : program.options) {
    if (arg == o.long_name || (!o.short_name.empty() && arg == o.short_name)) return &o;
    // The size test keeps the index of the '=' in range. For "--directory=x" the long name takes
    // 11 characters, the '=' is at index 11 and the value starts at 12. An option without a value
    // name never matches here, so a flag with "=1" after it is refused as unknown.
    if (!o.value_name.empty() && arg.size() > o.long_name.size() && arg.starts_with(o.long_name) &&
        arg[o.long_name.size()] == '=') {
      inline_value = arg.substr(o.long_name.size() + 1);
      return &o;
    }
  }
  return nullptr;
}

std::string refusal(const ProgramInfo& program, std::string_view arg, const ProgramOption* option) {
  const std::string name(program.name);
  if (option == nullptr) {
    return formatted("%s: unknown option %s; see %s --help.\n", name.c_str(), shown(arg).c_str(),
                     name.c_str());
  }
  return formatted("%s: %s needs %s after it; see %s --help.\n", name.c_str(),
                   std::string(arg).c_str(), std::string(option->value_name).c_str(), name.c_str());
}

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv, const ProgramInfo& program) {
  CommandLine line;
  bool options_end = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    // After "--" even "/?" and names with a leading "-" are plain arguments.
    const bool option = !options_end && ((arg.size() > 1 && arg[0] == '-') || arg == "/?");
    if (!option) {
      line.arguments.emplace_back(arg);
      continue;
    }
    std::optional<std::string_view> inline_value;
    const ProgramOption* known = nullptr;
    if (arg == "--") {
      options_end = true;
    } else if (arg == "--help" || arg == "-h" || arg == "/?") {
      line.reply = std::string(program.usage) + kManualBefore + std::string(program.name) +
                   kManualAfter + "\n";
      return line;
    } else if (arg == "--version") {
      line.reply = version_text(program);
      return line;
    } else if ((known = find_option(program, arg, inline_value)) == nullptr) {
      line.reply = refusal(program, arg, nullptr);
      line.reply_status = 1;
      return line;
    } else if (known->value_name.empty()) {
      // A flag given twice is recorded once.
      if (!line.has(known->long_name)) line.options.push_back(known->long_name);
    } else if (inline_value && inline_value->empty()) {
      // The table's long name is passed, not `arg`, so the message says "--directory" without the
      // "=" typed after it.
      line.reply = refusal(program, known->long_name, known);
      line.reply_status = 1;
      return line;
    } else if (inline_value || k + 1 < argc) {
      // Without an inline value the next argument is consumed whatever it looks like: "-d --help"
      // makes "--help" the folder.
      line.values.emplace_back(known->long_name, inline_value ? *inline_value : argv[++k]);
    } else {
      line.reply = refusal(program, arg, known);
      line.reply_status = 1;
      return line;
    }
  }
  return line;
}

}  // namespace platform
