#include "asset_scheme.h"

#include <libsoup/soup.h>

#include <string>

namespace ombrix::gtk {
namespace {

GBytes* take_bytes(std::string bytes) {
  auto* owned = new std::string(std::move(bytes));
  return g_bytes_new_with_free_func(owned->data(), owned->size(),
                                    [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
}

void fail_request(WebKitURISchemeRequest* request, const char* path) {
  g_autoptr(GError) error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "cannot find asset %s", path);
  webkit_uri_scheme_request_finish_error(request, error);
}

// One handler for every request: look the path up, set the content type and,
// for HTML pages, the policy; the disk is never touched.
void serve(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto* context = static_cast<const AppContext*>(user_data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  g_autoptr(GUri) uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  const std::string expected_origin(context->config.app_origin);
  const bool own_host = uri != nullptr && g_uri_get_host(uri) != nullptr &&
                        expected_origin == std::string(g_uri_get_scheme(uri)) + "://" + g_uri_get_host(uri);
  auto served = own_host && path != nullptr && context->assets != nullptr
                    ? serve_asset(*context->assets, path, context->config.csp)
                    : std::nullopt;
  if (!served) return fail_request(request, path != nullptr ? path : "");

  const std::string content_type(served->content_type);
  const auto size = static_cast<gint64>(served->bytes.size());
  g_autoptr(GBytes) bytes = take_bytes(std::move(served->bytes));
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type.substr(0, content_type.find(';')).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  if (served->policy) soup_message_headers_replace(headers, "Content-Security-Policy", served->policy->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* web_context, const AppContext& context) {
  const std::string scheme(context.config.app_scheme);
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), serve,
                                         const_cast<AppContext*>(&context), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace ombrix::gtk
