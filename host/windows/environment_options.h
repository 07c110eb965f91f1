#pragma once
// The options the engine's environment is created with: the SDK version the
// program was built against, and the application's own scheme. The SDK's
// WebView2EnvironmentOptions.h needs WRL's implements.h, which MinGW lacks.

#include "webview2.h"

#include <string>
#include <vector>

namespace ombrix::windows {

struct SchemeSettings {
  std::wstring name;                  // "ombrix"
  std::vector<std::wstring> origins;  // allowed to request it: "ombrix://app"
};

// Secure (like https) and with an authority, so "ombrix://app" is an origin of its own.
ComPtr<ICoreWebView2EnvironmentOptions> environment_options(SchemeSettings scheme);

}  // namespace ombrix::windows
