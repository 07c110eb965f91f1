#include "os.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace ombrix::os {
namespace {

TEST(ErrorText, SystemMessageWithTheCode) {
  EXPECT_EQ(error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(error_text(EACCES), "Permission denied (os error 13)");
  EXPECT_EQ(error_text(EISDIR), "Is a directory (os error 21)");
  EXPECT_EQ(error_text(EFBIG), "File too large (os error 27)");
}

struct CountingCalls : SystemCalls {
  int closed = -1;
  int interrupted_opens = 2;
  int open(const char*, int) override {
    if (interrupted_opens-- > 0) {
      errno = EINTR;
      return -1;
    }
    return 42;
  }
  int close(int fd) override {
    closed = fd;
    return 0;
  }
};

TEST(FileDescriptor, OpenRetriesInterruptionsAndCloseHappensOnce) {
  CountingCalls calls;
  ScopedSystemCalls scope(calls);
  {
    FileDescriptor file = open_for_reading("x");
    EXPECT_EQ(file.get(), 42);
    FileDescriptor moved = std::move(file);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(calls.closed, -1);
  }
  EXPECT_EQ(calls.closed, 42);
}

}  // namespace
}  // namespace ombrix::os
