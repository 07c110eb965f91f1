#pragma once
// Reading a command's argument record, beside the command table: an absent or
// null optional member takes its default; a required member that is absent, or
// a member of the wrong kind, is a failure that names the command and the key. The reader keeps the first failure, so a
// record is read in one go and answered once.

#include "result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace ombrix {

class ArgumentReader {
 public:
  ArgumentReader(const nlohmann::json& args, std::string_view command) : args_(args), command_(command) {}
  // It reads the record in place: the record must outlive it.
  ArgumentReader(nlohmann::json&&, std::string_view) = delete;

  std::optional<std::string> optional_text(std::string_view key) { return optional_text(args_, key); }
  // A member of a nested record, such as one entry of a list.
  std::optional<std::string> optional_text(const nlohmann::json& record, std::string_view key);
  std::string required_text(std::string_view key);
  bool optional_flag(std::string_view key);
  // Marks the member `key` as not what `expected` says.
  void reject(std::string_view key, std::string_view expected);

  const nlohmann::json& args() const { return args_; }
  // Done, or the first failure met.
  Result<void> status() const;

 private:
  const nlohmann::json& args_;
  std::string_view command_;
  std::optional<Failure> failure_;

  void note(std::string_view key, const std::string& reason);
};

}  // namespace ombrix
