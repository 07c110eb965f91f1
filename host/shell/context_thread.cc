#include "context_thread.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>

namespace ombrix::shell {
namespace {

constexpr std::size_t construction_stack_size = 8 * 1024 * 1024;

struct Construction {
  std::optional<AppContext> context;
};

void* construct(void* data) {
  auto* construction = static_cast<Construction*>(data);
  try {
    construction->context = build_app_context();
  } catch (...) {
    // Left empty: the main thread reports it.
  }
  return nullptr;
}

ContextFailure thread_failure(int code) {
  return {"unable to create thread with 8MiB stack: " + std::string(std::strerror(code))};
}

}  // namespace

std::variant<AppContext, ContextFailure> build_context_on_thread() {
  pthread_attr_t attributes;
  if (int code = pthread_attr_init(&attributes); code != 0) return thread_failure(code);
  Construction construction;
  pthread_t thread;
  int code = pthread_attr_setstacksize(&attributes, construction_stack_size);
  if (code == 0) code = pthread_create(&thread, &attributes, construct, &construction);
  pthread_attr_destroy(&attributes);
  if (code != 0) return thread_failure(code);
  pthread_join(thread, nullptr);
  if (!construction.context) return ContextFailure{"the application context failed during its creation"};
  return std::move(*construction.context);
}

}  // namespace ombrix::shell
