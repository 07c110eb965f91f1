#pragma once
// Shared by the host's unit tests: temporary files and exact failure texts.

#include "result.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace ombrix::testing {

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ombrix-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` to `name` in the folder and answers its full path.
  std::string write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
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
