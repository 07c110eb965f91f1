#include "read_text_file.h"

#include "os.h"
#include "utf8.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

namespace ombrix {
namespace {

// Zero-filled by resize() just before each read, so the fill stays in cache.
constexpr std::size_t read_chunk = std::size_t{256} << 10;

Failure os_failure(int code) { return Failure{os::error_text(code)}; }

void reserve_for_filling(std::string& bytes, std::size_t size) {
  bytes.reserve(size);
  os::prepare_for_filling(bytes.data(), bytes.capacity());
}

// Reads until read() reports the end. `bytes` arrives with the capacity the
// file's size suggests; when it is full, a small probe tells whether the file
// really ends there before anything is grown.
Result<std::string> read_to_end(int fd, std::string bytes, std::size_t limit) {
  std::size_t length = 0;
  for (;;) {
    if (length == bytes.capacity()) {
      char probe[64];
      const ssize_t count = os::read_some(fd, probe, sizeof probe);
      if (count < 0) return os_failure(errno);
      if (count == 0) break;
      if (static_cast<std::size_t>(count) > limit - length) return os_failure(EFBIG);
      reserve_for_filling(bytes, std::min(limit, std::max(2 * bytes.capacity(), read_chunk)));
      bytes.append(probe, static_cast<std::size_t>(count));
      length = bytes.size();
      continue;
    }
    const std::size_t room = std::min(bytes.capacity() - length, read_chunk);
    bytes.resize(length + room);
    const ssize_t count = os::read_some(fd, bytes.data() + length, room);
    if (count < 0) return os_failure(errno);
    bytes.resize(length + static_cast<std::size_t>(count));
    if (count == 0) break;
    length += static_cast<std::size_t>(count);
    if (length > limit) return os_failure(EFBIG);
  }
  return bytes;
}

Result<std::string> read_open_file(int fd, std::size_t limit) {
  struct stat status {};
  if (os::system_calls().fstat(fd, &status) != 0) return os_failure(errno);
  if (S_ISDIR(status.st_mode)) return os_failure(EISDIR);
  if (!S_ISREG(status.st_mode)) return Failure{"not a regular file"};
  const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
  if (size > limit) return os_failure(EFBIG);
  std::string bytes;
  reserve_for_filling(bytes, size);
  return read_to_end(fd, std::move(bytes), limit);
}

}  // namespace

Result<std::string> read_file_bytes(std::string_view path, std::size_t limit) {
  try {
    const std::string path_text(path);
    // The system would stop at the NUL and open another file than named.
    if (path_text.find('\0') != std::string::npos) return os_failure(EINVAL);
    const os::FileDescriptor file = os::open_for_reading(path_text.c_str());
    if (!file.is_open()) return os_failure(errno);
    return read_open_file(file.get(), limit);
  } catch (const std::bad_alloc&) {
    return Failure{"out of memory"};
  } catch (const std::length_error&) {
    return Failure{"out of memory"};
  }
}

Result<std::string> read_text_file(std::string_view path) {
  Result<std::string> bytes = read_file_bytes(path, max_text_file_bytes);
  if (bytes.ok() && !is_valid_utf8(bytes.value())) {
    return Failure{"stream did not contain valid UTF-8"};
  }
  return bytes;
}

}  // namespace ombrix
