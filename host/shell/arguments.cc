#include "arguments.h"

namespace ombrix::shell {

using nlohmann::json;

ArgumentError::ArgumentError(std::string_view operation, std::string_view key, std::string_view expected)
    : message_("invalid args `" + std::string(key) + "` for command `" + std::string(operation) +
               "`: expected " + std::string(expected)) {}

std::optional<std::string> optional_text(const json& args, std::string_view operation, std::string_view key) {
  const auto member = args.find(key);
  if (member == args.end() || member->is_null()) return std::nullopt;
  if (!member->is_string()) throw ArgumentError(operation, key, "a string");
  return member->get<std::string>();
}

std::string required_text(const json& args, std::string_view operation, std::string_view key) {
  auto text = optional_text(args, operation, key);
  if (!text) throw ArgumentError(operation, key, "a string");
  return std::move(*text);
}

bool optional_flag(const json& args, std::string_view operation, std::string_view key) {
  const auto member = args.find(key);
  if (member == args.end() || member->is_null()) return false;
  if (!member->is_boolean()) throw ArgumentError(operation, key, "a boolean");
  return member->get<bool>();
}

}  // namespace ombrix::shell
