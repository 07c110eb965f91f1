#pragma once
// Strict UTF-8 validation (Unicode 15, table 3-7): overlong forms, surrogates,
// code points past U+10FFFF and cut-off sequences are all invalid.

#include <cstddef>
#include <string_view>

namespace ombrix {

// Uses the vector path when the processor has one (AVX2), else the scalar one.
bool is_valid_utf8(std::string_view bytes) noexcept;

// One sequence at a time with an ASCII fast path; the reference the vector
// path is tested against.
bool is_valid_utf8_scalar(std::string_view bytes) noexcept;

// The length of `bytes` without a sequence that its end cuts off: where a
// text arriving in pieces can be checked up to, sequence by sequence.
std::size_t complete_prefix_length(std::string_view bytes) noexcept;

}  // namespace ombrix
