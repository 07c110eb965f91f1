// The messages Linux gives, word for word.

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

}  // namespace
}  // namespace ombrix::os
