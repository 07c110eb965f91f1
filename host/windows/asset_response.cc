#include "asset_response.h"

#include "../shell/bridge.h"

namespace ombrix::windows {
namespace {

// The path below the origin, without query and fragment; "/" when empty.
std::string_view path_of(std::string_view uri) {
  const auto scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos) return {};
  auto rest = uri.substr(scheme_end + 3);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const auto slash = rest.find('/');
  return slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
}

AssetResponse not_found(std::string_view path) {
  return {404, "Not Found", "Content-Type: text/plain; charset=utf-8",
          "cannot find asset " + std::string(path)};
}

}  // namespace

AssetResponse asset_response(const AppContext& context, std::string_view uri) {
  const std::string_view path = path_of(uri);
  if (context.assets == nullptr || shell::origin_of(uri) != context.config.app_origin) return not_found(path);
  auto served = serve_asset(*context.assets, path, context.config.csp);
  if (!served) return not_found(path);
  std::string headers = "Content-Type: " + std::string(served->content_type);
  if (served->policy) headers += "\r\nContent-Security-Policy: " + *served->policy;
  return {200, "OK", std::move(headers), std::move(served->bytes)};
}

}  // namespace ombrix::windows
