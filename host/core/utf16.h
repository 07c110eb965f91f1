#pragma once
// Conversions between UTF-8 and the UTF-16 that Windows names files and
// keeps its command line in.

#include <optional>
#include <string>
#include <string_view>

namespace ombrix {

// Nothing when `bytes` is not valid UTF-8.
std::optional<std::u16string> utf8_to_utf16(std::string_view bytes);

// Every unit kept: a lone surrogate becomes the three bytes its code point
// would take (ED A0..BF xx), which no valid UTF-8 contains, so a UTF-8 check
// afterwards tells a broken text apart while its place in a list is kept.
std::string utf16_to_utf8_keeping_surrogates(std::u16string_view units);

}  // namespace ombrix
