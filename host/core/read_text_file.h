#pragma once
// Reads a whole file for the page: its bytes, or the failure text.

#include "result.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ombrix {

// The page's engine (JavaScriptCore) holds a text of at most 2^31-1 UTF-16
// units. UTF-8 never needs more units than bytes, so 1 GiB always fits, with
// room to spare for the copy the bridge makes.
inline constexpr std::size_t max_text_file_bytes = std::size_t{1} << 30;

// Sees everything read so far after each read; a failure it answers ends the
// read at once.
using ReadCheck = std::function<std::optional<Failure>(std::string_view bytes_so_far)>;

// The file's bytes, read to its real end however its size changes meanwhile.
// Only regular files are read: a FIFO, a device or a socket could block the
// window or never end. More than `limit` bytes fail with the system's
// file-too-large code.
Result<std::string> read_file_bytes(std::string_view path, std::size_t limit, const ReadCheck& check = {});

// The file's bytes when they are valid UTF-8, kept exactly as stored (BOM,
// CR LF and NUL included). Checked piece by piece while the file is read, so
// the check runs on bytes still in cache and a bad file stops early.
Result<std::string> read_text_file(std::string_view path);

}  // namespace ombrix
