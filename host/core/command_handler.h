#pragma once
// The program's own page commands: read_text_file and cli_open_paths.

#include "result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace ombrix {

namespace command {
inline constexpr std::string_view read_text_file = "read_text_file";
inline constexpr std::string_view cli_open_paths = "cli_open_paths";
}  // namespace command

// One answer to the page: the JSON answer, or the plain failure text.
using CommandAnswer = Result<nlohmann::json>;

// Runs the command when `name` is one of the program's two commands and
// answers it; answers nothing (nullopt) for any other name, which the caller
// then treats as a command that does not exist. What it throws (out of
// memory) the page bridge turns into a failure.
std::optional<CommandAnswer> handle_command(std::string_view name, const nlohmann::json& args);

}  // namespace ombrix
