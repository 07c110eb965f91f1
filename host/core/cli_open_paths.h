#pragma once
// The document paths named on the process's command line.

#include <span>
#include <string>
#include <vector>

namespace ombrix {

// Every argument after the first whose last four bytes are ".vmd" or ".VMD",
// in order. Arguments that are not valid UTF-8 cannot become page text and
// are left out.
std::vector<std::string> document_paths(std::span<const std::string> arguments);

// The process's arguments, read afresh at each call: on Linux from
// /proc/self/cmdline (empty when it cannot be read), on Windows from the
// command line, where an argument that is not valid UTF-16 (a lone
// surrogate) keeps its place but is not valid UTF-8.
std::vector<std::string> process_arguments();

// document_paths(process_arguments()).
std::vector<std::string> cli_open_paths();

}  // namespace ombrix
