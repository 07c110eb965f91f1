#include "read_text_file.h"

#include "os.h"
#include "test_support.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace ombrix {
namespace {

using testing::fails_with;
using testing::TempDir;

TEST(ReadTextFile, ContentComesBackExactlyAsStored) {
  const std::string cases[] = {
      "",
      "\xEF\xBB\xBF<html>",                  // BOM stays as U+FEFF
      "line one\r\nline two\r\n",             // CR LF untouched
      std::string("before\0after", 12),      // NUL kept
      "T\xC3\xBCrk\xC3\xA7" "e \xE2\x80\x94 \xF0\x9F\x93\x84",
  };
  TempDir dir;
  for (const std::string& content : cases) {
    const Result<std::string> text = read_text_file(dir.write("doc.vmd", content));
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value(), content);
  }
}

TEST(ReadTextFile, LargerThanOneReadChunk) {
  TempDir dir;
  std::string content;
  while (content.size() < (3 << 20)) content += "ölçü \xE2\x80\x94 value 12345\n";
  const Result<std::string> text = read_text_file(dir.write("big.vmd", content));
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(text.value(), content);
}

TEST(ReadTextFile, FailureTexts) {
  TempDir dir;
  const std::string file = dir.write("plain.txt", "x");
  const std::string utf16 = dir.write("utf16.vmd", std::string("\xFF\xFE<\0h\0", 6));
  const std::string bad_byte = dir.write("latin1.vmd", "caf\xE9");
  struct Case {
    std::string path;
    std::string failure;
  };
  const Case cases[] = {
      {utf16, "stream did not contain valid UTF-8"},
      {bad_byte, "stream did not contain valid UTF-8"},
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
TEST(ReadTextFile, SpecialFilesFailAtOnce) {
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

TEST(ReadTextFile, LargerThanTheLimitFailsWithoutReading) {
  TempDir dir;
  const std::string path = dir.write("huge.vmd", "");
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(max_text_file_bytes + 1)), 0);  // sparse
  EXPECT_TRUE(fails_with(read_text_file(path), "File too large (os error 27)"));
}

// A file the seam serves: `fstat` reports `reported_size`, `read` hands out
// `content` at most `chunk` bytes at a time, and failures can be injected.
struct FakeFile : os::SystemCalls {
  std::string content;
  off_t reported_size = 0;
  std::size_t chunk = std::numeric_limits<std::size_t>::max();
  int open_error = 0;
  int read_error_at = -1;  // fail the read that starts at this offset
  std::size_t offset = 0;
  int open_count = 0;
  int close_count = 0;

  int open(const char*, int) override {
    if (open_error != 0) {
      errno = open_error;
      return -1;
    }
    ++open_count;
    return 1000;
  }
  int fstat(int, struct stat* status) override {
    *status = {};
    status->st_mode = S_IFREG | 0644;
    status->st_size = reported_size;
    return 0;
  }
  ssize_t read(int, void* buffer, std::size_t size) override {
    if (read_error_at >= 0 && offset == static_cast<std::size_t>(read_error_at)) {
      errno = EIO;
      return -1;
    }
    const std::size_t count = std::min({size, chunk, content.size() - offset});
    std::memcpy(buffer, content.data() + offset, count);
    offset += count;
    return static_cast<ssize_t>(count);
  }
  int close(int) override {
    ++close_count;
    return 0;
  }
};

TEST(ReadTextFileThroughTheSeam, PermissionDenied) {
  FakeFile file;
  file.open_error = EACCES;
  os::ScopedSystemCalls scope(file);
  EXPECT_TRUE(fails_with(read_text_file("locked.vmd"), "Permission denied (os error 13)"));
}

TEST(ReadTextFileThroughTheSeam, ReadsToTheRealEndWhateverTheReportedSize) {
  struct Case {
    const char* name;
    off_t reported_size;
    std::size_t chunk;
  };
  const Case cases[] = {
      {"exact size, short reads", 300000, 3},
      {"grew after fstat", 10, 4096},
      {"grew past several doublings", 1, 1000},
      {"reported nothing, like /proc", 0, 65536},
      {"shrank after fstat", 900000, 4096},
  };
  std::string content;
  while (content.size() < 300000) content += "ağaç-";
  content.resize(300000);
  for (const Case& c : cases) {
    FakeFile file;
    file.content = content;
    file.reported_size = c.reported_size;
    file.chunk = c.chunk;
    os::ScopedSystemCalls scope(file);
    const Result<std::string> text = read_file_bytes("f.vmd", max_text_file_bytes);
    ASSERT_TRUE(text.ok()) << c.name << ": " << text.error();
    EXPECT_EQ(text.value(), content) << c.name;
    EXPECT_EQ(file.close_count, 1) << c.name;
  }
}

TEST(ReadTextFileThroughTheSeam, FailuresCloseTheFile) {
  struct Case {
    const char* name;
    std::string content;
    off_t reported_size;
    int read_error_at;
    std::size_t limit;
    std::string failure;
  };
  const Case cases[] = {
      {"read fails at once", "abc", 3, 0, 100, "Input/output error (os error 5)"},
      {"read fails midway", "abcdef", 6, 4, 100, "Input/output error (os error 5)"},
      {"read fails at the end", "abc", 3, 3, 100, "Input/output error (os error 5)"},
      {"grows past the limit", std::string(200, 'a'), 10, -1, 100, "File too large (os error 27)"},
      {"reported past the limit", "", 101, -1, 100, "File too large (os error 27)"},
      {"no room for the reported size", "", std::numeric_limits<off_t>::max(), -1,
       std::numeric_limits<std::size_t>::max(), "out of memory"},
  };
  for (const Case& c : cases) {
    FakeFile file;
    file.content = c.content;
    file.reported_size = c.reported_size;
    file.read_error_at = c.read_error_at;
    file.chunk = 2;
    os::ScopedSystemCalls scope(file);
    EXPECT_TRUE(fails_with(read_file_bytes("f.vmd", c.limit), c.failure)) << c.name;
    EXPECT_EQ(file.close_count, file.open_count) << c.name;
  }
}

TEST(ReadTextFileThroughTheSeam, InvalidUtf8FailsAfterClosing) {
  FakeFile file;
  file.content = "ok\xC0\x80";
  file.reported_size = 4;
  os::ScopedSystemCalls scope(file);
  EXPECT_TRUE(fails_with(read_text_file("f.vmd"), "stream did not contain valid UTF-8"));
  EXPECT_EQ(file.close_count, 1);
}

// The check runs on each piece as it arrives, with sequences cut between
// reads carried over whole.
TEST(ReadTextFileThroughTheSeam, ChecksPieceByPiece) {
  std::string text;
  while (text.size() < 200000) text += "\xF0\x9F\x93\x84 \xC3\xA7\xE2\x80\x94";
  for (std::size_t chunk : {1, 2, 3, 5, 4096}) {
    FakeFile file;
    file.content = text;
    file.reported_size = static_cast<off_t>(text.size());
    file.chunk = chunk;
    os::ScopedSystemCalls scope(file);
    const Result<std::string> read = read_text_file("f.vmd");
    ASSERT_TRUE(read.ok()) << chunk << ": " << read.error();
    EXPECT_EQ(read.value(), text);
  }

  FakeFile cut_off;
  cut_off.content = text + "\xE2\x80";
  cut_off.reported_size = static_cast<off_t>(cut_off.content.size());
  cut_off.chunk = 1000;
  os::ScopedSystemCalls scope(cut_off);
  EXPECT_TRUE(fails_with(read_text_file("f.vmd"), "stream did not contain valid UTF-8"));
}

TEST(ReadTextFileThroughTheSeam, BadBytesEarlyStopTheRead) {
  FakeFile file;
  file.content = "\xFF\xFE" + std::string(8 << 20, 'a');
  file.reported_size = static_cast<off_t>(file.content.size());
  os::ScopedSystemCalls scope(file);
  EXPECT_TRUE(fails_with(read_text_file("f.vmd"), "stream did not contain valid UTF-8"));
  EXPECT_LT(file.offset, file.content.size() / 2);
  EXPECT_EQ(file.close_count, 1);
}

}  // namespace
}  // namespace ombrix
