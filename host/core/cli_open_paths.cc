#include "cli_open_paths.h"

#include "read_text_file.h"
#include "utf8.h"

#include <string_view>

namespace ombrix {
namespace {

bool is_document_path(std::string_view argument) {
  return argument.ends_with(".vmd") || argument.ends_with(".VMD");
}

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

std::vector<std::string> document_paths(std::span<const std::string> arguments) {
  std::vector<std::string> paths;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (is_document_path(argument) && is_valid_utf8(argument)) paths.push_back(argument);
  }
  return paths;
}

std::vector<std::string> process_arguments() {
  const Result<std::string> block = read_file_bytes("/proc/self/cmdline", max_text_file_bytes);
  if (!block.ok()) return {};
  return split_arguments(block.value());
}

std::vector<std::string> cli_open_paths() { return document_paths(process_arguments()); }

}  // namespace ombrix
