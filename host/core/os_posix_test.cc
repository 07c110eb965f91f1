#include "os.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace ombrix::os {
namespace {

TEST(ErrorText, SystemMessageWithTheCode) {
  EXPECT_EQ(error_text(ErrorCode{ENOENT}), "No such file or directory (os error 2)");
  EXPECT_EQ(error_text(ErrorCode{EACCES}), "Permission denied (os error 13)");
  EXPECT_EQ(error_text(ErrorCode{EIO}), "Input/output error (os error 5)");
  EXPECT_EQ(error_text(ErrorCode{EISDIR}), "Is a directory (os error 21)");
  EXPECT_EQ(error_text(ErrorCode{EFBIG}), "File too large (os error 27)");
  EXPECT_EQ(error_text(ErrorCode{EINVAL}), "Invalid argument (os error 22)");
}

struct CountingCalls : SystemCalls {
  FileHandle closed = FileHandle::none;
  int interrupted_opens = 2;
  Answer<FileHandle> open_for_reading(std::string_view) override {
    if (interrupted_opens-- > 0) return {FileHandle::none, ErrorCode{EINTR}};
    return {FileHandle{42}, {}};
  }
  void close(FileHandle file) override { closed = file; }
};

TEST(File, OpenRetriesInterruptionsAndCloseHappensOnce) {
  CountingCalls calls;
  ScopedSystemCalls scope(calls);
  {
    Answer<File> file = open_file("x");
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.value.get(), FileHandle{42});
    File moved = std::move(file.value);
    EXPECT_FALSE(file.value.is_open());
    EXPECT_EQ(calls.closed, FileHandle::none);
  }
  EXPECT_EQ(calls.closed, FileHandle{42});
}

}  // namespace
}  // namespace ombrix::os
