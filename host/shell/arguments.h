#pragma once
// Reading an operation's argument record: absent members take their default,
// members of the wrong kind are an error naming the operation and the key.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace ombrix::shell {

class ArgumentError {
 public:
  ArgumentError(std::string_view operation, std::string_view key, std::string_view expected);
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// Throws ArgumentError when the member is there but is not a text.
std::optional<std::string> optional_text(const nlohmann::json& args, std::string_view operation,
                                         std::string_view key);
// Throws ArgumentError when the member is missing or not a text.
std::string required_text(const nlohmann::json& args, std::string_view operation, std::string_view key);
bool optional_flag(const nlohmann::json& args, std::string_view operation, std::string_view key);

}  // namespace ombrix::shell
