#include "runtime_version.h"

#include "page.h"

#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>

namespace stand_in {
namespace {

// The SDK release that introduced each interface, by build number ("Applies
// to / Introduced" in each interface's page of the WebView2 Win32 reference);
// an SDK release 1.0.B.P needs a runtime of build B or later ("For full API
// compatibility, this Release version of the WebView2 SDK requires WebView2
// Runtime N.0.B.P or later", in each SDK's release notes). An interface of a
// family not listed is taken to have come with the latest listed before it
// (ICoreWebView2_14 with ICoreWebView2_13): a lower bound, never a later one.
const std::map<std::string, unsigned, std::less<>> introduced = {
    {"ICoreWebView2Controller2", 774},  // SDK 1.0.774.44 notes: DefaultBackgroundColor
    {"ICoreWebView2_4", 902},           // FrameCreated: 1.0.902.49
    {"ICoreWebView2FrameCreatedEventArgs", 902},
    {"ICoreWebView2Frame", 902},
    {"ICoreWebView2Environment5", 992},  // BrowserProcessExited: 1.0.992.28
    {"ICoreWebView2BrowserProcessExitedEventArgs", 992},
    {"ICoreWebView2Frame2", 1108},       // the frame's NavigationStarting: 1.0.1108.44
    {"ICoreWebView2Controller4", 1185},  // AllowExternalDrop: 1.0.1185.39
    {"ICoreWebView2_13", 1210},          // Profile: 1.0.1210.39
    {"ICoreWebView2Profile", 1210},
    {"ICoreWebView2_22", 2365},  // filters with request source kinds: 1.0.2365.46
    {"ICoreWebView2WebResourceRequestedEventArgs2", 2365},
    {"ICoreWebView2Frame7", 3240},  // frames inside frames (FrameCreated): 1.0.3240.44
};

// "ICoreWebView2_13" is ("ICoreWebView2", 13), "ICoreWebView2Frame7" ("ICoreWebView2Frame", 7).
std::pair<std::string_view, unsigned> family_and_number(std::string_view name) {
  std::size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  const unsigned number =
      digits < name.size() ? std::strtoul(std::string(name.substr(digits)).c_str(), nullptr, 10) : 1;
  std::string_view family = name.substr(0, digits);
  if (family.ends_with('_')) family.remove_suffix(1);
  return {family, number};
}

}  // namespace

std::array<unsigned, 4> version_numbers(const wchar_t* version) {
  std::array<unsigned, 4> numbers{};
  swscanf(version, L"%u.%u.%u.%u", &numbers[0], &numbers[1], &numbers[2], &numbers[3]);
  return numbers;
}

std::wstring runtime_version() {
  const std::wstring chosen = page::runtime_version();
  return chosen.empty() ? L"140.0.3485.54" : chosen;
}

bool runtime_has(std::string_view name) {
  if (page::runtime_version().empty()) return true;
  const auto [family, number] = family_and_number(name);
  unsigned needed = 0;
  for (const auto& [listed, build] : introduced) {
    const auto [listed_family, listed_number] = family_and_number(listed);
    if (listed_family == family && listed_number <= number && build > needed) needed = build;
  }
  return needed <= version_numbers(runtime_version().c_str())[2];
}

}  // namespace stand_in
