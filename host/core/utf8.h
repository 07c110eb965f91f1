#pragma once
// Strict UTF-8 validation (Unicode 15, table 3-7): overlong forms, surrogates,
// code points past U+10FFFF and cut-off sequences are all invalid.

#include <string_view>

namespace ombrix {

bool is_valid_utf8(std::string_view bytes) noexcept;

}  // namespace ombrix
