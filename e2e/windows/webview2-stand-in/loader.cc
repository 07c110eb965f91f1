// The loader's entry points, as the program finds them in WebView2Loader.dll.
// The environment is made later, from the message loop of the calling
// thread, as the engine makes it.

#include "com.h"
#include "environment.h"
#include "page.h"
#include "runtime_version.h"
#include "ui_thread.h"

namespace stand_in {
namespace {

std::string describe_options(ICoreWebView2EnvironmentOptions* options) {
  if (options == nullptr) return "null";
  LPWSTR text = nullptr;
  std::string out = "{";
  if (SUCCEEDED(options->get_TargetCompatibleBrowserVersion(&text)) && text != nullptr)
    out += "\"target_version\":" + describe(text);
  CoTaskMemFree(text);
  text = nullptr;
  if (SUCCEEDED(options->get_AdditionalBrowserArguments(&text)) && text != nullptr)
    out += std::string(out.size() > 1 ? "," : "") + "\"arguments\":" + describe(text);
  CoTaskMemFree(text);
  // Options that do not answer for this interface leave tracking prevention
  // on, the engine's default (ICoreWebView2EnvironmentOptions5 in the reference).
  ComPtr<ICoreWebView2EnvironmentOptions5> with_tracking;
  BOOL tracking_prevention = TRUE;
  if (SUCCEEDED(options->QueryInterface(IID_PPV_ARGS(&with_tracking))) &&
      FAILED(with_tracking->get_EnableTrackingPrevention(&tracking_prevention)))
    tracking_prevention = TRUE;
  out += std::string(out.size() > 1 ? "," : "") + "\"tracking_prevention\":" + (tracking_prevention ? "true" : "false");
  ComPtr<ICoreWebView2EnvironmentOptions4> with_schemes;
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** schemes = nullptr;
  std::string list = "[";
  if (SUCCEEDED(options->QueryInterface(IID_PPV_ARGS(&with_schemes))) &&
      SUCCEEDED(with_schemes->GetCustomSchemeRegistrations(&count, &schemes))) {
    for (UINT32 i = 0; i < count; ++i) {
      LPWSTR name = nullptr;
      BOOL secure = FALSE;
      BOOL authority = FALSE;
      schemes[i]->get_SchemeName(&name);
      schemes[i]->get_TreatAsSecure(&secure);
      schemes[i]->get_HasAuthorityComponent(&authority);
      list += std::string(list.size() > 1 ? "," : "") + "{\"name\":" + describe(name) +
              ",\"secure\":" + describe(secure) + ",\"authority\":" + describe(authority) + "}";
      CoTaskMemFree(name);
      schemes[i]->Release();
    }
    CoTaskMemFree(schemes);
  }
  return out + std::string(out.size() > 1 ? "," : "") + "\"schemes\":" + list + "]}";
}

// Where the engine keeps a profile when the program names no folder.
std::wstring default_folder() {
  wchar_t program[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  return std::wstring(program, length) + L".WebView2";
}

}  // namespace
}  // namespace stand_in

using namespace stand_in;

extern "C" HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  adopt_ui_thread();
  record_call("CreateCoreWebView2EnvironmentWithOptions", browser_folder, user_data_folder, options, handler);
  record({{"options", describe_options(options)}});
  if (handler == nullptr) return E_POINTER;
  // As the real loader answers at once when no runtime is installed.
  if (const HRESULT refused = page::refusal("CreateCoreWebView2EnvironmentWithOptions"); FAILED(refused))
    return refused;
  const std::wstring folder =
      user_data_folder != nullptr && *user_data_folder != L'\0' ? user_data_folder : default_folder();
  ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> done(handler);
  post(
      [folder, done] {
        if (Environment::folder_held(folder)) {
          // The old browser process's others still use the folder.
          const HRESULT refused = HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
          record({{"completion", json_text("CreateCoreWebView2EnvironmentWithOptions")},
                  {"result", std::to_string(refused)},
                  {"error", json_text("the user data folder is still in use")}});
          done->Invoke(refused, nullptr);
          return;
        }
        auto environment = make<Environment>(folder);
        record({{"completion", json_text("CreateCoreWebView2EnvironmentWithOptions")}, {"result", "0"}});
        done->Invoke(S_OK, environment.Get());
      },
      page::delay_ms("CreateCoreWebView2EnvironmentWithOptions"));
  return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE
CreateCoreWebView2Environment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  return CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, handler);
}

extern "C" HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionStringWithOptions(
    PCWSTR browser_folder, ICoreWebView2EnvironmentOptions* options, LPWSTR* version) {
  record_call("GetAvailableCoreWebView2BrowserVersionStringWithOptions", browser_folder, options);
  return give_text(runtime_version(), version);
}

extern "C" HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR browser_folder, LPWSTR* version) {
  record_call("GetAvailableCoreWebView2BrowserVersionString", browser_folder);
  return give_text(runtime_version(), version);
}

extern "C" HRESULT STDAPICALLTYPE CompareBrowserVersions(PCWSTR first, PCWSTR second, int* result) {
  if (first == nullptr || second == nullptr || result == nullptr) return E_INVALIDARG;
  // Compared number by number.
  const auto a = version_numbers(first);
  const auto b = version_numbers(second);
  *result = a < b ? -1 : a > b ? 1 : 0;
  return S_OK;
}
