// The process's arguments on Windows: the one command line, split by the
// system's rules.

#include "cli_open_paths.h"

#include "os.h"
#include "utf16.h"
#include "windows_command_line.h"

namespace ombrix {

std::vector<std::string> process_arguments() {
  std::vector<std::string> arguments;
  for (const std::u16string& argument : split_windows_command_line(os::system_calls().command_line())) {
    arguments.push_back(utf16_to_utf8_keeping_surrogates(argument));
  }
  return arguments;
}

}  // namespace ombrix
