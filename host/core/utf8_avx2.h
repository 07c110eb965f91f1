#pragma once
// The vector path of the UTF-8 check, 32 bytes per step, for x86-64 with AVX2.

#include <string_view>

namespace ombrix {

bool has_avx2() noexcept;

// Same answers as is_valid_utf8_scalar; call only when has_avx2().
bool is_valid_utf8_avx2(std::string_view bytes) noexcept;

}  // namespace ombrix
