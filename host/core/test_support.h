#pragma once
// Shared by the host's unit tests: temporary files and exact failure texts.

#include "result.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ombrix::testing {

// A path's name in UTF-8, whatever the system's own encoding of names.
inline std::string utf8_name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return {reinterpret_cast<const char*>(name.data()), name.size()};
}

// The path a UTF-8 name stands for.
inline std::filesystem::path path_of(std::string_view utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const auto candidate = std::filesystem::temp_directory_path() / ("ombrix-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
    if (path_.empty()) throw std::runtime_error("no fresh temporary folder");
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // A name in the folder, as a UTF-8 path.
  std::string at(std::string_view name) const { return utf8_name(path_ / path_of(name)); }

  // Writes `bytes` to `name` in the folder and answers its full path in UTF-8.
  std::string write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / path_of(name);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return utf8_name(file);
  }

 private:
  std::filesystem::path path_;
};

template <typename T>
::testing::AssertionResult fails_with(const Result<T>& result, std::string_view expected) {
  if (result.ok()) return ::testing::AssertionFailure() << "succeeded; expected failure \"" << expected << "\"";
  if (result.error() != expected) {
    return ::testing::AssertionFailure() << "failed with \"" << result.error() << "\"; expected \"" << expected << "\"";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace ombrix::testing
