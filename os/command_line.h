// The command line as all three programs take it: --help, -h and /? print
// the program's usage, --version its version text, and an argument that
// begins with "-" and is none of the program's options is refused. Options
// may stand anywhere before "--", which ends them; a lone "-" is an ordinary
// argument, and short options do not combine ("-rh" is unknown). An option
// that takes a value has it as the next argument (-d DIR, --directory DIR)
// or after "=" in its long form (--directory=DIR); given twice, the last
// one holds.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// One option of a program beyond --help and --version, e.g. --recompute, -r.
struct ProgramOption {
  std::string_view long_name;
  std::string_view short_name;       // empty when there is none
  std::string_view value_name = {};  // what follows it in the help ("DIR"); empty for none
};

struct ProgramInfo {
  std::string_view name;         // as the user types it: "dravolt"
  std::string_view own_version;  // the program's own version text, if it has one
  std::string_view usage;        // the --help text, "\n" line ends, before its manual line
  std::span<const ProgramOption> options;
};

// What stands on the command line, or the text to print instead of a run.
struct CommandLine {
  std::vector<std::string> arguments;     // those that are no options, in order
  std::vector<std::string_view> options;  // long names of the options given
  std::vector<std::pair<std::string_view, std::string>> values;  // long name, value
  std::optional<std::string> reply;  // help, version or refusal: print it and end
  int reply_status = 0;              // the status to end with after `reply`

  bool has(std::string_view long_name) const;
  // The value of an option that takes one, when it was given.
  std::optional<std::string> value(std::string_view long_name) const;
};

CommandLine read_command_line(int argc, const char* const* argv, const ProgramInfo& program);

}  // namespace platform
