#include "web_view.h"

#include "../shell/page_transport.h"
#include "com_object.h"
#include "environment_options.h"
#include "system_text.h"
#include "asset_response.h"
#include "web_messages.h"
#include "webview2_send_script.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace ombrix::windows {
namespace {

using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                     ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// The loader beside the program, never one from the current folder. It stays
// loaded: threads of its own may still run in it after a failure.
Result<CreateEnvironment> load_loader() {
  const HMODULE loader =
      LoadLibraryExW(L"WebView2Loader.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (loader == nullptr) return Failure{"WebView2Loader.dll: " + hresult_text(HRESULT_FROM_WIN32(GetLastError()))};
  const FARPROC entry = GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions");
  if (entry == nullptr) {
    const std::string reason = hresult_text(HRESULT_FROM_WIN32(GetLastError()));
    FreeLibrary(loader);
    return Failure{"WebView2Loader.dll: " + reason};
  }
  return reinterpret_cast<CreateEnvironment>(reinterpret_cast<void*>(entry));
}

// The engine keeps its own profile (caches, storage) in the user's local
// application data, under the program's identifier; the program writes nothing there.
std::wstring user_data_folder(std::string_view identifier) {
  PWSTR local = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local)))
    folder = std::wstring(local) + L"\\" + to_wide(identifier) + L"\\EBWebView";
  CoTaskMemFree(local);
  return folder;
}

std::string take_text(LPWSTR text) {
  std::string utf8 = text != nullptr ? to_utf8(text) : std::string();
  CoTaskMemFree(text);
  return utf8;
}

// Frames ask too, and the document frame's inline document is about:srcdoc.
bool may_navigate(std::string_view uri, std::span<const std::string_view> own_origins) {
  if (uri == "about:blank" || uri == "about:srcdoc") return true;
  return std::ranges::find(own_origins, shell::origin_of(uri)) != own_origins.end();
}

// Runs the window's messages until `done` holds; false when the loop was told
// to end, which the enclosing loop is then told again.
bool run_messages_until(const bool& done) {
  MSG message;
  while (!done) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
    if (got <= 0) return false;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

}  // namespace

Result<std::unique_ptr<WebView>> WebView::create(Parts parts) {
  const AppContext& context = parts.context;
  const HWND parent = parts.window.handle();
  std::unique_ptr<WebView> view(new WebView(std::move(parts)));
  auto loader = load_loader();
  if (!loader.ok()) return Failure{loader.error()};
  const CreateEnvironment create_environment = loader.value();

  // Shared with the engine's callbacks, which may outlive this call.
  struct Creation {
    bool done = false;
    HRESULT outcome = S_OK;
    ComPtr<ICoreWebView2Environment> environment;
    ComPtr<ICoreWebView2Controller> controller;
  };
  auto creation = std::make_shared<Creation>();
  auto controller_created = handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [creation](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
        creation->outcome = SUCCEEDED(result) && controller == nullptr ? E_FAIL : result;
        creation->controller = controller;
        creation->done = true;
        return S_OK;
      });
  auto environment_created = handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [creation, parent, controller_created](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
        creation->outcome = SUCCEEDED(result) && environment == nullptr ? E_FAIL : result;
        creation->environment = environment;
        if (SUCCEEDED(creation->outcome))
          creation->outcome = environment->CreateCoreWebView2Controller(parent, controller_created.Get());
        if (FAILED(creation->outcome)) creation->done = true;
        return S_OK;
      });
  const auto options =
      environment_options({to_wide(context.config.app_scheme), {to_wide(context.config.app_origin)}});
  const std::wstring data_folder = user_data_folder(context.config.identity.identifier);
  const HRESULT started = create_environment(nullptr, data_folder.empty() ? nullptr : data_folder.c_str(),
                                             options.Get(), environment_created.Get());
  if (FAILED(started)) return Failure{hresult_text(started)};
  if (!run_messages_until(creation->done)) return Failure{"the event loop ended while the web view was created"};
  if (FAILED(creation->outcome)) return Failure{hresult_text(creation->outcome)};
  view->environment_ = creation->environment;
  view->controller_ = creation->controller;
  if (const HRESULT result = view->configure(); FAILED(result)) return Failure{hresult_text(result)};
  return view;
}

WebView::~WebView() {
  parts_.window.on_resize({});
  parts_.window.on_focus({});
  if (controller_) controller_->Close();
  web_view_.Reset();
  controller_.Reset();
  environment_.Reset();
}

HRESULT WebView::configure() {
  HRESULT result = controller_->get_CoreWebView2(&web_view_);
  if (FAILED(result)) return result;
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(result)) result = web_view_->get_Settings(&settings);
  if (SUCCEEDED(result)) result = settings->put_IsZoomControlEnabled(FALSE);
  // A dropped file must never replace the viewer page.
  ComPtr<ICoreWebView2Controller4> controller4;
  if (SUCCEEDED(result) && SUCCEEDED(controller_.As(&controller4))) controller4->put_AllowExternalDrop(FALSE);
  // The page's prefers-color-scheme follows the system.
  ComPtr<ICoreWebView2_13> web_view13;
  ComPtr<ICoreWebView2Profile> profile;
  if (SUCCEEDED(result) && SUCCEEDED(web_view_.As(&web_view13)) && SUCCEEDED(web_view13->get_Profile(&profile)))
    profile->put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO);
  if (SUCCEEDED(result)) result = serve_assets();
  if (SUCCEEDED(result)) result = keep_page_on_own_origin();
  if (SUCCEEDED(result)) result = open_page_bridge();
  if (SUCCEEDED(result)) result = recover_from_engine_failures();
  if (FAILED(result)) return result;

  ICoreWebView2Controller* controller = controller_.Get();
  parts_.window.on_resize([controller](RECT area) { controller->put_Bounds(area); });
  parts_.window.on_focus([controller] { controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC); });
  controller_->put_Bounds(parts_.window.content_area());
  return controller_->put_IsVisible(TRUE);
}

void WebView::load_start_page() { web_view_->Navigate(to_wide(start_url(parts_.context.config)).c_str()); }

HRESULT WebView::serve_assets() {
  const std::wstring filter = to_wide(parts_.context.config.app_scheme) + L"://*";
  HRESULT result = web_view_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (FAILED(result)) return result;
  const AppContext& context = parts_.context;
  // Not held: the engine holds this handler, and the view holds the environment.
  ICoreWebView2Environment* environment = environment_.Get();
  auto on_request = handler<ICoreWebView2WebResourceRequestedEventHandler>(
      [&context, environment](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) -> HRESULT {
        ComPtr<ICoreWebView2WebResourceRequest> request;
        LPWSTR uri = nullptr;
        if (FAILED(args->get_Request(&request)) || FAILED(request->get_Uri(&uri))) return S_OK;
        const AssetResponse answer = asset_response(context, take_text(uri));
        ComPtr<IStream> body;
        body.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()),
                                      static_cast<UINT>(answer.body.size())));
        ComPtr<ICoreWebView2WebResourceResponse> response;
        if (body && SUCCEEDED(environment->CreateWebResourceResponse(body.Get(), answer.status,
                                                                     to_wide(answer.reason).c_str(),
                                                                     to_wide(answer.headers).c_str(), &response)))
          args->put_Response(response.Get());
        return S_OK;
      });
  EventRegistrationToken token;
  return web_view_->add_WebResourceRequested(on_request.Get(), &token);
}

// A link, a dropped file or a script must never replace the viewer page: the
// page stays on the application's own origin, and no window is opened.
HRESULT WebView::keep_page_on_own_origin() {
  const auto own_origins = app_origins(parts_.context.config);
  auto on_navigation = handler<ICoreWebView2NavigationStartingEventHandler>(
      [own_origins](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
        LPWSTR uri = nullptr;
        if (FAILED(args->get_Uri(&uri)) || !may_navigate(take_text(uri), own_origins)) args->put_Cancel(TRUE);
        return S_OK;
      });
  auto on_new_window = handler<ICoreWebView2NewWindowRequestedEventHandler>(
      [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
        return args->put_Handled(TRUE);
      });
  EventRegistrationToken token;
  HRESULT result = web_view_->add_NavigationStarting(on_navigation.Get(), &token);
  if (SUCCEEDED(result)) result = web_view_->add_NewWindowRequested(on_new_window.Get(), &token);
  return result;
}

HRESULT WebView::open_page_bridge() {
  shell::Bridge& bridge = parts_.bridge;
  auto on_message = handler<ICoreWebView2WebMessageReceivedEventHandler>(
      [&bridge](ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) -> HRESULT {
        LPWSTR source = nullptr;
        LPWSTR message = nullptr;
        if (FAILED(args->get_Source(&source)) || FAILED(args->get_WebMessageAsJson(&message))) {
          CoTaskMemFree(source);
          return S_OK;
        }
        ComPtr<ICoreWebView2> page(sender);
        handle_web_message(bridge, take_text(source), take_text(message), [page](std::string reply) {
          page->PostWebMessageAsJson(to_wide(reply).c_str());
        });
        return S_OK;
      });
  EventRegistrationToken token;
  HRESULT result = web_view_->add_WebMessageReceived(on_message.Get(), &token);
  // The transport first: the extensions' scripts and the page send through it.
  if (SUCCEEDED(result))
    result = web_view_->AddScriptToExecuteOnDocumentCreated(
        to_wide(shell::page_transport_script(webview2_send_script)).c_str(), nullptr);
  for (std::string_view script : bridge.init_scripts()) {
    if (SUCCEEDED(result)) result = web_view_->AddScriptToExecuteOnDocumentCreated(to_wide(script).c_str(), nullptr);
  }
  return result;
}

HRESULT WebView::recover_from_engine_failures() {
  auto on_failure = handler<ICoreWebView2ProcessFailedEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) -> HRESULT {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind;
        if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
        // The engine restarts its helper processes by itself; the page's own
        // renderer and the browser process are the viewer's to recover. The
        // page comes back with a reload, the browser process with a new view.
        const bool page_gone = kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED;
        const bool engine_gone = kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
        if (!page_gone && !engine_gone) return S_OK;
        if (parts_.recovery.on_process_ended(EngineRecovery::Clock::now()) == EngineRecovery::Action::show_failure) {
          controller_->put_IsVisible(FALSE);
          parts_.window.show_text(lasting_engine_failure_text);
        } else if (page_gone) {
          parts_.window.post([this] { load_start_page(); });
        } else {
          parts_.window.post(parts_.replace);
        }
        return S_OK;
      });
  auto on_loaded = handler<ICoreWebView2NavigationCompletedEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) -> HRESULT {
        BOOL success = FALSE;
        if (SUCCEEDED(args->get_IsSuccess(&success)) && success)
          parts_.recovery.on_page_loaded(EngineRecovery::Clock::now());
        return S_OK;
      });
  EventRegistrationToken token;
  HRESULT result = web_view_->add_ProcessFailed(on_failure.Get(), &token);
  if (SUCCEEDED(result)) result = web_view_->add_NavigationCompleted(on_loaded.Get(), &token);
  return result;
}

}  // namespace ombrix::windows
