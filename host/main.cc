// Ombrix: assembles the application shell and runs it until the main window closes.

#include "core/command_handler.h"
#include "shell/context_thread.h"
#include "shell/dialog_extension.h"
#include "shell/opener_extension.h"
#include "shell/shell.h"

#include <cstdio>
#include <string_view>
#include <variant>

namespace {

constexpr int start_failure_exit_code = 101;

int start_failure(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  return start_failure_exit_code;
}

}  // namespace

int main() {
  using namespace ombrix;

  shell::Assembly assembly;
  assembly.extensions.push_back(shell::dialog_extension());
  assembly.extensions.push_back(shell::opener_extension());
  assembly.command_handler = &handle_command;

  auto context = shell::build_context_on_thread();
  if (auto* failure = std::get_if<shell::ContextFailure>(&context)) return start_failure(failure->message);

  auto application = shell::build_application(std::move(assembly), std::get<AppContext>(context));
  if (auto* error = std::get_if<shell::BuildError>(&application))
    return start_failure("Ombrix başlatılamadı: " + error->description);

  return std::get<0>(application)->run();
}
