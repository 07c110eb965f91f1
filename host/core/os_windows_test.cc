#include "os.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace ombrix::os {
namespace {

// What FormatMessageW answers on this machine, asked directly. Wine words its
// messages differently from Windows, so only this is compared exactly.
std::wstring format_message(DWORD code) {
  wchar_t buffer[512] = {};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      buffer, 512, nullptr);
  return std::wstring(buffer, length);
}

std::string utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

TEST(ErrorText, TheSystemsMessageWithoutItsLineEndThenTheCode) {
  for (DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION,
                     ERROR_INVALID_NAME, ERROR_FILE_TOO_LARGE}) {
    std::wstring message = format_message(code);
    if (message.empty()) {
      message = L"Unknown error";  // Wine knows no message for some codes (223)
    } else {
      ASSERT_TRUE(message.ends_with(L"\r\n")) << code;
      message.erase(message.find_last_not_of(L" \r\n") + 1);
    }
    const std::string text = error_text(ErrorCode{static_cast<int>(code)});
    EXPECT_EQ(text, utf8(message) + " (os error " + std::to_string(code) + ")");
  }
}

TEST(ErrorText, CodesTheSystemHasNoMessageFor) {
  EXPECT_EQ(error_text(ErrorCode{0x3FFFFFFF}), "Unknown error (os error 1073741823)");
}

}  // namespace
}  // namespace ombrix::os
