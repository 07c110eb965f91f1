#include "permissions.h"

#include "ascii.h"
#include "glob.h"

#include <algorithm>
#include <array>
#include <string>

namespace ombrix {
namespace {

// Pages of the application's own origin, in the window labelled "main".
constexpr Grant main_window_grants[] = {{"main", true}};

struct Entry {
  std::string_view facility;
  std::string_view operation;
};

// The default grants of the shell's facilities and of the two extensions.
constexpr Entry granted_entries[] = {
    {"application", "app.name"},
    {"application", "app.version"},
    {"application", "app.identifier"},
    {"application", "app.bundle_type"},
    {"application", "app.shell_version"},
    {"application", "app.supports_multiple_windows"},
    {"application", "app.register_listener"},
    {"application", "app.remove_listener"},

    {"events", "event.emit"},
    {"events", "event.emit_to"},
    {"events", "event.listen"},
    {"events", "event.unlisten"},

    {"windows", "window.get_all_windows"},
    {"windows", "window.title"},
    {"windows", "window.theme"},
    {"windows", "window.inner_position"},
    {"windows", "window.outer_position"},
    {"windows", "window.inner_size"},
    {"windows", "window.outer_size"},
    {"windows", "window.scale_factor"},
    {"windows", "window.is_maximized"},
    {"windows", "window.is_minimized"},
    {"windows", "window.is_fullscreen"},
    {"windows", "window.is_focused"},
    {"windows", "window.is_visible"},
    {"windows", "window.is_enabled"},
    {"windows", "window.is_decorated"},
    {"windows", "window.is_resizable"},
    {"windows", "window.is_closable"},
    {"windows", "window.is_maximizable"},
    {"windows", "window.is_minimizable"},
    {"windows", "window.is_always_on_top"},
    {"windows", "window.current_monitor"},
    {"windows", "window.primary_monitor"},
    {"windows", "window.available_monitors"},
    {"windows", "window.monitor_from_point"},
    {"windows", "window.cursor_position"},
    {"windows", "window.activity_name"},      // mobile systems only
    {"windows", "window.scene_identifier"},   // mobile systems only
    {"windows", op::window_toggle_maximize},  // the title bar's double-click

    {"webviews", "webview.get_all_webviews"},
    {"webviews", "webview.position"},
    {"webviews", "webview.size"},
    {"webviews", "webview.toggle_devtools"},

    {"paths", "path.resolve_directory"},
    {"paths", "path.resolve"},
    {"paths", "path.normalize"},
    {"paths", "path.join"},
    {"paths", "path.dirname"},
    {"paths", "path.extname"},
    {"paths", "path.basename"},
    {"paths", "path.is_absolute"},

    {"images", "image.from_bytes"},
    {"images", "image.from_path"},
    {"images", "image.from_rgba"},
    {"images", "image.rgba"},
    {"images", "image.size"},

    {"resources", "resources.close"},

    {"menus", "menu.new"},
    {"menus", "menu.create_default"},
    {"menus", "menu.get"},
    {"menus", "menu.items"},
    {"menus", "menu.append"},
    {"menus", "menu.prepend"},
    {"menus", "menu.insert"},
    {"menus", "menu.remove"},
    {"menus", "menu.remove_at"},
    {"menus", "menu.text"},
    {"menus", "menu.set_text"},
    {"menus", "menu.is_enabled"},
    {"menus", "menu.set_enabled"},
    {"menus", "menu.is_checked"},
    {"menus", "menu.set_checked"},
    {"menus", "menu.set_accelerator"},
    {"menus", "menu.set_icon"},
    {"menus", "menu.popup"},
    {"menus", "menu.set_as_app_menu"},
    {"menus", "menu.set_as_window_menu"},
    {"menus", "menu.set_as_windows_menu_for_nsapp"},  // macOS only
    {"menus", "menu.set_as_help_menu_for_nsapp"},     // macOS only

    {"tray", "tray.new"},
    {"tray", "tray.get_by_id"},
    {"tray", "tray.remove_by_id"},
    {"tray", "tray.set_icon"},
    {"tray", "tray.set_menu"},
    {"tray", "tray.set_tooltip"},
    {"tray", "tray.set_title"},
    {"tray", "tray.set_visible"},
    {"tray", "tray.set_temp_dir_path"},
    {"tray", "tray.set_icon_as_template"},
    {"tray", "tray.set_show_menu_on_left_click"},
    {"tray", "tray.set_menu_on_left_click"},  // the older name of the same setting

    {"dialog", op::dialog_open},
    {"dialog", op::dialog_save},
    {"dialog", op::dialog_message},

    {"opener", op::opener_open_url},
    {"opener", op::opener_reveal_item},
};

constexpr auto make_granted() {
  std::array<GrantedOperation, std::size(granted_entries)> granted{};
  for (std::size_t i = 0; i < granted.size(); ++i) {
    granted[i] = {granted_entries[i].facility, granted_entries[i].operation, main_window_grants};
  }
  return granted;
}

constexpr auto granted = make_granted();

constexpr std::string_view opener_allowed_urls[] = {"mailto:*", "tel:*", "http://*", "https://*"};

constexpr PermissionTable fixed_table{
    .granted = granted,
    .refused = {},
    .url_operation = op::opener_open_url,
    .url_scope = {.allow = opener_allowed_urls, .deny = {}},
};

bool grant_admits(const Grant& grant, const PermissionRequest& request, std::span<const std::string_view> app_origins) {
  if (!glob_match(grant.window_pattern, request.window_label)) return false;
  if (!grant.own_origin_only) return true;
  return std::find(app_origins.begin(), app_origins.end(), request.origin) != app_origins.end();
}

bool any_admits(std::span<const GrantedOperation> entries, const PermissionRequest& request,
                std::span<const std::string_view> app_origins) {
  for (const GrantedOperation& entry : entries) {
    if (entry.operation != request.operation) continue;
    for (const Grant& grant : entry.grants) {
      if (grant_admits(grant, request, app_origins)) return true;
    }
  }
  return false;
}

// URL schemes are case-insensitive (RFC 3986 section 3.1); the patterns are
// written in lower case.
std::string with_lower_case_scheme(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return std::string(url);
  std::string normalized = ascii_lowercase(url.substr(0, colon));
  normalized += url.substr(colon);
  return normalized;
}

bool matches_any(std::span<const std::string_view> patterns, std::string_view url) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](std::string_view pattern) { return glob_match(pattern, url); });
}

}  // namespace

bool url_in_scope(const UrlScope& scope, std::string_view url) {
  const std::string normalized = with_lower_case_scheme(url);
  return matches_any(scope.allow, normalized) && !matches_any(scope.deny, normalized);
}

const PermissionTable& permission_table() { return fixed_table; }

bool is_admitted(const PermissionTable& table, const PermissionRequest& request,
                 std::span<const std::string_view> app_origins) {
  if (!any_admits(table.granted, request, app_origins)) return false;
  if (any_admits(table.refused, request, app_origins)) return false;
  if (request.operation != table.url_operation) return true;
  return request.url.has_value() && url_in_scope(table.url_scope, *request.url);
}

}  // namespace ombrix
