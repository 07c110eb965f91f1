#pragma once
// The window's web engine: WebView2 created inside the main window, serving
// the built-in assets on the application's own origin, carrying the page
// bridge, keeping the page on that origin and recovering from the engine's
// processes ending.

#include "../core/app_context.h"
#include "../shell/bridge.h"
#include "engine_recovery.h"
#include "main_window.h"
#include "webview2.h"

#include <functional>
#include <memory>
#include <string>

namespace ombrix::windows {

class WebView {
 public:
  // What the view is built from; all of it outlives the view.
  struct Parts {
    MainWindow& window;
    const AppContext& context;
    shell::Bridge& bridge;
    EngineRecovery& recovery;  // shared by the views that replace one another
    // Called from the message loop when the engine's browser process has
    // ended and the recovery rule allows one more try: the owner replaces the view.
    std::function<void()> replace;
  };

  // Waits, running the window's messages, until the engine is up or has
  // failed; the reason on failure.
  static Result<std::unique_ptr<WebView>> create(Parts parts);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  void load_start_page();

 private:
  explicit WebView(Parts parts) : parts_(std::move(parts)) {}
  HRESULT configure();
  HRESULT serve_assets();
  HRESULT keep_page_on_own_origin();
  HRESULT open_page_bridge();
  HRESULT recover_from_engine_failures();

  Parts parts_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> web_view_;
};

}  // namespace ombrix::windows
