#pragma once
// The WebView2 SDK as the backend includes it: its interfaces, their uuids
// for __uuidof (GCC keeps none of its own), and COM's smart pointer.

#include <windows.h>

#include <WebView2.h>
#include <wrl/client.h>

#include "webview2_sdk_info.h"

namespace ombrix::windows {

using Microsoft::WRL::ComPtr;

}  // namespace ombrix::windows
