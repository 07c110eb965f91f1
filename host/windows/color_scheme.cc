#include "color_scheme.h"

#include <dwmapi.h>

#include <cwchar>

namespace ombrix::windows {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, named in newer SDKs than MinGW's.
constexpr DWORD use_immersive_dark_mode = 20;

}  // namespace

bool prefers_dark(HKEY root, const wchar_t* key) {
  DWORD value = 1;
  DWORD size = sizeof value;
  const LSTATUS status = RegGetValueW(root, key, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  return status == ERROR_SUCCESS && value == 0;
}

void apply_color_scheme(HWND window, bool dark) {
  const BOOL use_dark = dark ? TRUE : FALSE;
  // Systems before Windows 10 20H1 refuse the attribute; their frame stays light.
  DwmSetWindowAttribute(window, use_immersive_dark_mode, &use_dark, sizeof use_dark);
}

bool is_color_scheme_change(LPARAM setting_name) {
  const auto* name = reinterpret_cast<const wchar_t*>(setting_name);
  return name != nullptr && std::wcscmp(name, L"ImmersiveColorScheme") == 0;
}

}  // namespace ombrix::windows
