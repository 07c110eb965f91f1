#pragma once
// The engine's processes may end while the window is open (a crash, the
// system running out of memory); the viewer must not end with them. The rule
// is the GTK backend's: reload the start page once; an end that comes again
// before the reloaded page has loaded and stayed up a while is lasting, and
// the window then says so instead of starting the engine over and over.

#include <chrono>

namespace ombrix::windows {

inline constexpr const wchar_t* lasting_engine_failure_text =
    L"Görüntüleyici beklenmedik biçimde kapandı ve yeniden açılamadı.";

class EngineRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  // Covers the page's own start-up opening of the document, the likeliest
  // cause of an end that repeats, on a slow machine too.
  static constexpr std::chrono::seconds settle_time{30};

  enum class Action { reload, show_failure };

  // The engine's process ended at `now`.
  Action on_process_ended(Clock::time_point now);
  // The page finished loading at `now`.
  void on_page_loaded(Clock::time_point now);

 private:
  bool reloading_ = false;
  bool failed_ = false;
  Clock::time_point settled_at_{};
};

}  // namespace ombrix::windows
