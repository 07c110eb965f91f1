#pragma once
// The inline scripts of an HTML page, for the page's CSP hash list.

#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

// The text of every <script> element without a src attribute, in document
// order, with line ends normalised as the HTML parser does before hashing.
std::vector<std::string> inline_scripts(std::string_view html);

}  // namespace ombrix
