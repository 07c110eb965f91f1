// The process's arguments on Linux: the kernel's argument block.

#include "cli_open_paths.h"

#include "read_text_file.h"

#include <string_view>

namespace ombrix {
namespace {

// The kernel separates the arguments with NUL and ends the last one with NUL;
// a process that rewrote its arguments may leave the last one unterminated.
std::vector<std::string> split_arguments(std::string_view block) {
  std::vector<std::string> arguments;
  while (!block.empty()) {
    const std::size_t end = block.find('\0');
    arguments.emplace_back(block.substr(0, end));
    if (end == std::string_view::npos) break;
    block.remove_prefix(end + 1);
  }
  return arguments;
}

}  // namespace

std::vector<std::string> process_arguments() {
  const Result<std::string> block = read_file_bytes("/proc/self/cmdline", max_text_file_bytes);
  if (!block.ok()) return {};
  return split_arguments(block.value());
}

}  // namespace ombrix
