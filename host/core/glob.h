#pragma once
// Patterns in which "*" stands for any text, matched in linear time.

#include <string_view>

namespace ombrix {

bool glob_match(std::string_view pattern, std::string_view text) noexcept;

}  // namespace ombrix
