#include "engine_recovery.h"

namespace ombrix::windows {

EngineRecovery::Action EngineRecovery::on_process_ended(Clock::time_point now) {
  if (failed_ || reloading_ || now < settled_at_) {
    failed_ = true;
    return Action::show_failure;
  }
  reloading_ = true;
  return Action::reload;
}

void EngineRecovery::on_page_loaded(Clock::time_point now) {
  if (!reloading_) return;
  reloading_ = false;
  settled_at_ = now + settle_time;
}

}  // namespace ombrix::windows
