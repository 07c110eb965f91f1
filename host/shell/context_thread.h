#pragma once
// Builds the application context on its own thread with an 8 MiB stack and
// waits for it.

#include "../core/app_context.h"

#include <string>
#include <variant>

namespace ombrix::shell {

// The construction thread could not be started: the whole line for the
// standard error stream.
struct ThreadFailure {
  std::string message;
};

// The thread ran, but building the context failed inside it.
struct ContextFailure {
  std::string description;
};

std::variant<AppContext, ThreadFailure, ContextFailure> build_context_on_thread();

}  // namespace ombrix::shell
