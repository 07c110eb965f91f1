#include "arguments.h"

namespace ombrix {

using nlohmann::json;

std::optional<std::string> ArgumentReader::optional_text(const json& record, std::string_view key) {
  const auto member = record.is_object() ? record.find(key) : record.end();
  if (member == record.end() || member->is_null()) return std::nullopt;
  if (!member->is_string()) {
    reject(key, "a string");
    return std::nullopt;
  }
  return member->get<std::string>();
}

std::string ArgumentReader::required_text(std::string_view key) {
  const auto member = args_.is_object() ? args_.find(key) : args_.end();
  if (member == args_.end()) {
    note(key, "missing required key `" + std::string(key) + "`");
    return "";
  }
  if (!member->is_string()) {
    reject(key, "a string");
    return "";
  }
  return member->get<std::string>();
}

bool ArgumentReader::optional_flag(std::string_view key) {
  const auto member = args_.is_object() ? args_.find(key) : args_.end();
  if (member == args_.end() || member->is_null()) return false;
  if (!member->is_boolean()) {
    reject(key, "a boolean");
    return false;
  }
  return member->get<bool>();
}

void ArgumentReader::reject(std::string_view key, std::string_view expected) {
  note(key, "expected " + std::string(expected));
}

void ArgumentReader::note(std::string_view key, const std::string& reason) {
  if (failure_) return;
  failure_ = Failure{"invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: " + reason};
}

Result<void> ArgumentReader::status() const {
  if (failure_) return *failure_;
  return {};
}

}  // namespace ombrix
