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

#include <memory>
#include <string>
#include <variant>

namespace ombrix::windows {

class WebView {
 public:
  // Waits, running the window's messages, until the engine is up or has
  // failed; the reason on failure. `context` and `bridge` outlive the view.
  static std::variant<std::unique_ptr<WebView>, std::string> create(MainWindow& window, const AppContext& context,
                                                                     shell::Bridge& bridge);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  void load_start_page();

 private:
  WebView(MainWindow& window, const AppContext& context) : window_(window), context_(context) {}
  HRESULT configure(shell::Bridge& bridge);
  HRESULT serve_assets();
  HRESULT keep_page_on_own_origin();
  HRESULT open_page_bridge(shell::Bridge& bridge);
  HRESULT recover_from_engine_failures();

  MainWindow& window_;
  const AppContext& context_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> web_view_;
  EngineRecovery recovery_;
};

}  // namespace ombrix::windows
