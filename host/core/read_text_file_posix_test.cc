// The failures Linux reports, word for word.

#include "read_text_file.h"

#include "test_support.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace ombrix {
namespace {

using testing::fails_with;
using testing::TempDir;

TEST(ReadTextFileOnLinux, FailureTexts) {
  TempDir dir;
  const std::string file = dir.write("plain.txt", "x");
  struct Case {
    std::string path;
    std::string failure;
  };
  const Case cases[] = {
      {(dir.path() / "missing.vmd").string(), "No such file or directory (os error 2)"},
      {(dir.path() / "no-folder" / "a.vmd").string(), "No such file or directory (os error 2)"},
      {"", "No such file or directory (os error 2)"},
      {dir.path().string(), "Is a directory (os error 21)"},
      {file + "/a.vmd", "Not a directory (os error 20)"},
      {file + std::string("\0.vmd", 5), "Invalid argument (os error 22)"},
  };
  for (const Case& c : cases) EXPECT_TRUE(fails_with(read_text_file(c.path), c.failure)) << c.path;
}

// These would block the window or never end if read like a file.
TEST(ReadTextFileOnLinux, SpecialFilesFailAtOnce) {
  TempDir dir;
  const std::string fifo = (dir.path() / "pipe.vmd").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  const std::string socket_path = (dir.path() / "socket.vmd").string();
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  EXPECT_TRUE(fails_with(read_text_file(fifo), "not a regular file"));
  EXPECT_TRUE(fails_with(read_text_file("/dev/zero"), "not a regular file"));
  EXPECT_TRUE(fails_with(read_text_file("/dev/urandom"), "not a regular file"));
  EXPECT_TRUE(fails_with(read_text_file(socket_path), "No such device or address (os error 6)"));
  close(listener);
}

TEST(ReadTextFileOnLinux, LargerThanTheLimitFailsWithoutReading) {
  TempDir dir;
  const std::string path = dir.write("huge.vmd", "");
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(max_text_file_bytes + 1)), 0);  // sparse
  EXPECT_TRUE(fails_with(read_text_file(path), "File too large (os error 27)"));
}

}  // namespace
}  // namespace ombrix
