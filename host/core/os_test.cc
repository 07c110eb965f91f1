#include "os.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace ombrix::os {
namespace {

struct CountingCalls : SystemCalls {
  FileHandle closed = FileHandle::none;
  int opens = 0;
  int failing_opens = 0;
  ErrorCode failure;
  Answer<FileHandle> open_for_reading(std::string_view) override {
    if (++opens <= failing_opens) return failure;
    return FileHandle{42};
  }
  void close(FileHandle file) override { closed = file; }
};

TEST(File, CloseHappensOnceWhereverTheFileMoves) {
  CountingCalls calls;
  ScopedSystemCalls scope(calls);
  {
    Answer<File> file = open_file("x");
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.value().get(), FileHandle{42});
    File moved = std::move(file.value());
    EXPECT_FALSE(file.value().is_open());
    File assigned;
    assigned = std::move(moved);
    EXPECT_EQ(calls.closed, FileHandle::none);
  }
  EXPECT_EQ(calls.closed, FileHandle{42});
  EXPECT_EQ(calls.opens, 1);
}

#ifndef _WIN32
// Windows has no interrupted calls; Linux's are made again.
TEST(File, OpenRetriesInterruptions) {
  CountingCalls calls;
  calls.failing_opens = 2;
  calls.failure = ErrorCode{EINTR};
  ScopedSystemCalls scope(calls);
  EXPECT_TRUE(open_file("x").ok());
  EXPECT_EQ(calls.opens, 3);

  CountingCalls denied;
  denied.failing_opens = 1;
  denied.failure = ErrorCode{EACCES};
  ScopedSystemCalls denied_scope(denied);
  EXPECT_EQ(open_file("x").error().number, EACCES);
  EXPECT_EQ(denied.opens, 1);
}
#endif

}  // namespace
}  // namespace ombrix::os
