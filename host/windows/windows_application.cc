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
#include <optional>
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

  // Nothing on success, the reason otherwise; the window stays hidden either way.
  std::optional<BuildError> build(Assembly assembly);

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
  std::optional<std::string> start_web_view();
  // After the engine's browser process ended: a new view in the same window.
  void replace_web_view();

  AppContext context_;
  std::unique_ptr<windows::MainWindow> window_;
  std::unique_ptr<windows::WindowsDesktop> desktop_;
  std::unique_ptr<Bridge> bridge_;
  windows::EngineRecovery recovery_;
  std::unique_ptr<windows::WebView> web_view_;
};

std::optional<BuildError> WindowsApplication::build(Assembly assembly) {
  auto window = windows::MainWindow::create(context_.config.main_window);
  if (auto* reason = std::get_if<std::string>(&window)) return BuildError{std::move(*reason)};
  window_ = std::move(std::get<0>(window));
  desktop_ = std::make_unique<windows::WindowsDesktop>(*window_);
  bridge_ = std::make_unique<Bridge>(std::move(assembly), context_, *desktop_);
  if (auto reason = start_web_view()) return BuildError{"the web view cannot be created: " + *reason};
  return std::nullopt;
}

std::optional<std::string> WindowsApplication::start_web_view() {
  auto web_view = windows::WebView::create({*window_, context_, *bridge_, recovery_, [this] { replace_web_view(); }});
  if (auto* reason = std::get_if<std::string>(&web_view)) return std::move(*reason);
  web_view_ = std::move(std::get<0>(web_view));
  web_view_->load_start_page();
  return std::nullopt;
}

void WindowsApplication::replace_web_view() {
  web_view_.reset();
  if (start_web_view()) window_->show_text(windows::lasting_engine_failure_text);
}

}  // namespace

BuildResult build_application(Assembly assembly, const AppContext& context) {
  // Before any window: sizes are then in the physical pixels of each monitor.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  // The engine and the file dialogs need a single-threaded apartment on this thread.
  if (const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
      FAILED(result))
    return BuildError{"cannot initialise COM: " + windows::hresult_text(result)};
  auto application = std::make_unique<WindowsApplication>(context);
  if (auto error = application->build(std::move(assembly))) return std::move(*error);
  return std::unique_ptr<Application>(std::move(application));
}

}  // namespace ombrix::shell
