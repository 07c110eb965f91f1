#pragma once

#include <string>
#include <string_view>

namespace ombrix {

// A CSP hash source (Content Security Policy Level 2): 'sha256-<base64>',
// 53 characters with the quotes.
std::string hash_source(std::string_view bytes);

}  // namespace ombrix
