#pragma once
// Builds the application context on its own thread with an 8 MiB stack and
// waits for it.

#include "../core/app_context.h"

#include <string>
#include <variant>

namespace ombrix::shell {

// The one line for the standard error stream when the context cannot be had.
struct ContextFailure {
  std::string message;
};

std::variant<AppContext, ContextFailure> build_context_on_thread();

}  // namespace ombrix::shell
