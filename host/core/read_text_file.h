#pragma once
// Reads a whole file for the page: its bytes, or the failure text.

#include "result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrix {

// The page's engine (JavaScriptCore) holds a text of at most 2^31-1 UTF-16
// units. UTF-8 never needs more units than bytes, so 1 GiB always fits, with
// room to spare for the copy the bridge makes.
inline constexpr std::size_t max_text_file_bytes = std::size_t{1} << 30;

// The file's bytes, read to its real end however its size changes meanwhile.
// Only regular files are read: a FIFO, a device or a socket could block the
// window or never end. More than `limit` bytes fail with EFBIG.
Result<std::string> read_file_bytes(std::string_view path, std::size_t limit);

// The file's bytes when they are valid UTF-8, kept exactly as stored (BOM,
// CR LF and NUL included).
Result<std::string> read_text_file(std::string_view path);

}  // namespace ombrix
