// The Windows backend of the application shell: a Win32 window with
// Microsoft Edge WebView2 in it.

#include "../shell/shell.h"

#include "../shell/bridge.h"
#include "main_window.h"
#include "system_text.h"
#include "web_view.h"
#include "windows_desktop.h"

#include <objbase.h>

#include <memory>
#include <string>

namespace ombrix::shell {
namespace {

class WindowsApplication final : public Application {
 public:
  explicit WindowsApplication(const AppContext& context) : context_(context) {}
  ~WindowsApplication() override {
    // The engine goes before its window and the bridge it calls.
    web_view_.reset();
    window_.reset();
  }

  // Done, or the reason; the window stays hidden either way.
  Result<void> build(Assembly assembly);

  int run() override {
    window_->show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return 0;
  }

 private:
  // The web view, with the page loading; the reason when it cannot be created.
  Result<void> start_web_view();
  // After the engine's browser process ended: a new view in the same window.
  void replace_web_view();

  AppContext context_;
  std::unique_ptr<windows::MainWindow> window_;
  std::unique_ptr<windows::WindowsDesktop> desktop_;
  std::unique_ptr<Bridge> bridge_;
  windows::EngineRecovery recovery_;
  std::unique_ptr<windows::WebView> web_view_;
};

Result<void> WindowsApplication::build(Assembly assembly) {
  auto window = windows::MainWindow::create(context_.config.main_window);
  if (!window.ok()) return Failure{window.error()};
  window_ = std::move(window.value());
  desktop_ = std::make_unique<windows::WindowsDesktop>(*window_);
  bridge_ = std::make_unique<Bridge>(std::move(assembly), context_, *desktop_);
  if (auto started = start_web_view(); !started.ok())
    return Failure{"the web view cannot be created: " + started.error()};
  return {};
}

Result<void> WindowsApplication::start_web_view() {
  auto web_view = windows::WebView::create({*window_, context_, *bridge_, recovery_, [this] { replace_web_view(); }});
  if (!web_view.ok()) return Failure{web_view.error()};
  web_view_ = std::move(web_view.value());
  web_view_->load_start_page();
  return {};
}

void WindowsApplication::replace_web_view() {
  web_view_.reset();
  if (!start_web_view().ok()) window_->show_text(windows::lasting_engine_failure_text);
}

}  // namespace

BuildResult build_application(Assembly assembly, const AppContext& context) {
  // Before any window: sizes are then in the physical pixels of each monitor.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  // The engine and the file dialogs need a single-threaded apartment on this thread.
  if (const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
      FAILED(result))
    return Failure{"cannot initialise COM: " + windows::hresult_text(result)};
  auto application = std::make_unique<WindowsApplication>(context);
  if (auto built = application->build(std::move(assembly)); !built.ok()) return Failure{built.error()};
  return std::unique_ptr<Application>(std::move(application));
}

}  // namespace ombrix::shell
