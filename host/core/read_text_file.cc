#include "read_text_file.h"

#include "os.h"
#include "utf8.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

namespace ombrix {
namespace {

// Each read lands in a buffer that stays in cache and is then appended, so
// the big buffer is written once and never zero-filled first.
constexpr std::size_t read_chunk = std::size_t{64} << 10;

Failure os_failure(os::ErrorCode code) { return Failure{os::error_text(code)}; }

void reserve_for_filling(std::string& bytes, std::size_t size) {
  bytes.reserve(size);
  os::prepare_for_filling(bytes.data(), bytes.capacity());
}

// Reads until the system reports the end, whatever size it reported first: a
// file that grows meanwhile is read to its new end, one that shrinks to its last.
Result<std::string> read_to_end(os::FileHandle file, std::string bytes, std::size_t limit, const ReadCheck& check) {
  const auto chunk = std::make_unique_for_overwrite<char[]>(read_chunk);
  for (;;) {
    const os::Answer<std::size_t> count = os::read_some(file, chunk.get(), read_chunk);
    if (!count.ok()) return os_failure(count.error());
    if (count.value() == 0) break;
    const std::size_t added = count.value();
    if (added > limit - bytes.size()) return os_failure(os::file_too_large_code());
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

Result<std::string> read_open_file(os::FileHandle file, std::size_t limit, const ReadCheck& check) {
  const os::Answer<os::FileInfo> info = os::system_calls().file_info(file);
  if (!info.ok()) return os_failure(info.error());
  if (info.value().kind == os::FileKind::directory) return os_failure(os::is_a_directory_code());
  if (info.value().kind != os::FileKind::regular) return Failure{"not a regular file"};
  if (info.value().size > limit) return os_failure(os::file_too_large_code());
  std::string bytes;
  reserve_for_filling(bytes, static_cast<std::size_t>(info.value().size));
  return read_to_end(file, std::move(bytes), limit, check);
}

}  // namespace

Result<std::string> read_file_bytes(std::string_view path, std::size_t limit, const ReadCheck& check) {
  try {
    const os::Answer<os::File> file = os::open_file(path);
    if (!file.ok()) return os_failure(file.error());
    return read_open_file(file.value().get(), limit, check);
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
