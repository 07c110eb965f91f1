#pragma once
// What the window's engine gets for a request on the application's own
// origin, worked out without COM: the asset table's bytes with their content
// type and, for pages, their policy. Nothing is ever read from disk.

#include "../core/app_context.h"

#include <string>
#include <string_view>

namespace ombrix::windows {

struct AssetResponse {
  int status = 404;
  std::string_view reason = "Not Found";
  std::string headers;  // "Name: value" lines joined by CR LF
  std::string body;
};

// `uri` as the engine requested it: "ombrix://app/index.html?x#y".
AssetResponse asset_response(const AppContext& context, std::string_view uri);

}  // namespace ombrix::windows
