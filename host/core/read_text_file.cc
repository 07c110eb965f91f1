#include "read_text_file.h"

#include "os.h"
#include "utf8.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <stdexcept>

namespace ombrix {
namespace {

// Each read lands in a buffer that stays in cache and is then appended, so
// the big buffer is written once and never zero-filled first.
constexpr std::size_t read_chunk = std::size_t{64} << 10;

Failure os_failure(int code) { return Failure{os::error_text(code)}; }

void reserve_for_filling(std::string& bytes, std::size_t size) {
  bytes.reserve(size);
  os::prepare_for_filling(bytes.data(), bytes.capacity());
}

// Reads until read() reports the end, whatever size fstat reported: a file
// that grows meanwhile is read to its new end, one that shrinks to its last.
Result<std::string> read_to_end(int fd, std::string bytes, std::size_t limit, const ReadCheck& check) {
  const auto chunk = std::make_unique_for_overwrite<char[]>(read_chunk);
  for (;;) {
    const ssize_t count = os::read_some(fd, chunk.get(), read_chunk);
    if (count < 0) return os_failure(errno);
    if (count == 0) break;
    const auto added = static_cast<std::size_t>(count);
    if (added > limit - bytes.size()) return os_failure(EFBIG);
    if (added > bytes.capacity() - bytes.size()) {
      reserve_for_filling(bytes, std::min(limit, std::max(2 * bytes.capacity(), bytes.size() + added)));
    }
    bytes.append(chunk.get(), added);
    if (check) {
      if (std::optional<Failure> failure = check(bytes)) return std::move(*failure);
    }
  }
  return bytes;
}

Result<std::string> read_open_file(int fd, std::size_t limit, const ReadCheck& check) {
  struct stat status {};
  if (os::system_calls().fstat(fd, &status) != 0) return os_failure(errno);
  if (S_ISDIR(status.st_mode)) return os_failure(EISDIR);
  if (!S_ISREG(status.st_mode)) return Failure{"not a regular file"};
  const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
  if (size > limit) return os_failure(EFBIG);
  std::string bytes;
  reserve_for_filling(bytes, size);
  return read_to_end(fd, std::move(bytes), limit, check);
}

}  // namespace

Result<std::string> read_file_bytes(std::string_view path, std::size_t limit, const ReadCheck& check) {
  try {
    const std::string path_text(path);
    // The system would stop at the NUL and open another file than named.
    if (path_text.find('\0') != std::string::npos) return os_failure(EINVAL);
    const os::FileDescriptor file = os::open_for_reading(path_text.c_str());
    if (!file.is_open()) return os_failure(errno);
    return read_open_file(file.get(), limit, check);
  } catch (const std::bad_alloc&) {
    return Failure{"out of memory"};
  } catch (const std::length_error&) {
    return Failure{"out of memory"};
  }
}

Result<std::string> read_text_file(std::string_view path) {
  const Failure not_utf8{"stream did not contain valid UTF-8"};
  std::size_t checked = 0;
  const ReadCheck check_new_bytes = [&](std::string_view so_far) -> std::optional<Failure> {
    const std::size_t complete = complete_prefix_length(so_far);
    if (!is_valid_utf8(so_far.substr(checked, complete - checked))) return not_utf8;
    checked = complete;
    return std::nullopt;
  };
  Result<std::string> bytes = read_file_bytes(path, max_text_file_bytes, check_new_bytes);
  // What is left is a sequence the end of the file cut off, if anything.
  if (bytes.ok() && !is_valid_utf8(std::string_view(bytes.value()).substr(checked))) return not_utf8;
  return bytes;
}

}  // namespace ombrix
