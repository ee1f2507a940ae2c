#include "platform/command_line.h"

#include <algorithm>

namespace platform {

bool CommandLine::has(std::string_view long_name) const {
  return std::find(options.begin(), options.end(), long_name) != options.end();
}

CommandLine read_command_line(int argc, const char* const* argv, const ProgramInfo& program) {
  CommandLine line;
  bool options_end = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    const bool option = !options_end && ((arg.size() > 1 && arg[0] == '-') || arg == "/?");
    if (!option) {
      line.arguments.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
    } else if (arg == "--help" || arg == "-h" || arg == "/?") {
      line.reply = std::string(program.usage);
      return line;
    } else if (arg == "--version") {
      line.reply = std::string(program.version) + "\n";
      return line;
    } else if (auto known = std::find_if(program.options.begin(), program.options.end(),
                                         [&](const ProgramOption& o) {
                                           return arg == o.long_name ||
                                                  (!o.short_name.empty() && arg == o.short_name);
                                         });
               known != program.options.end()) {
      if (!line.has(known->long_name)) line.options.push_back(known->long_name);
    } else {
      const std::string name(program.name);
      line.reply = name + ": unknown option " + std::string(arg) + "; see " + name + " --help.\n";
      line.reply_status = 1;
      return line;
    }
  }
  return line;
}

}  // namespace platform
