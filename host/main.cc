// Ombrix: assembles the application shell and runs it until the main window closes.

#include "core/command_handler.h"
#include "shell/context_thread.h"
#include "shell/dialog_extension.h"
#include "shell/opener_extension.h"
#include "shell/shell.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <variant>

namespace {

using namespace ombrix;

constexpr int start_failure_exit_code = 101;

int stop(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  return start_failure_exit_code;
}

int start_failure(std::string_view description) {
  return stop("Ombrix başlatılamadı: " + std::string(description));
}

// Whatever is thrown while the application is built ends as a start failure too.
shell::BuildResult build(shell::Assembly assembly, const AppContext& context) {
  try {
    return shell::build_application(std::move(assembly), context);
  } catch (const std::exception& error) {
    return shell::BuildError{error.what()};
  } catch (...) {
    return shell::BuildError{"an unknown error was thrown while the application was built"};
  }
}

}  // namespace

int main() {
  shell::Assembly assembly;
  assembly.extensions.push_back(shell::dialog_extension());
  assembly.extensions.push_back(shell::opener_extension());
  assembly.command_handler = &handle_command;

  auto context = shell::build_context_on_thread();
  if (auto* failure = std::get_if<shell::ThreadFailure>(&context)) return stop(failure->message);
  if (auto* failure = std::get_if<shell::ContextFailure>(&context)) return start_failure(failure->description);

  auto application = build(std::move(assembly), std::get<AppContext>(context));
  if (auto* error = std::get_if<shell::BuildError>(&application)) return start_failure(error->description);

  return std::get<0>(application)->run();
}
