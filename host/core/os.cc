#include "os.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace ombrix::os {
namespace {

SystemCalls real_system;
SystemCalls* current = &real_system;

// GNU strerror_r returns the message, XSI strerror_r an int; accept either.
[[maybe_unused]] const char* message_from(const char* message, const char*) { return message; }
[[maybe_unused]] const char* message_from(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}

}  // namespace

int SystemCalls::open(const char* path, int flags) { return ::open(path, flags); }
int SystemCalls::fstat(int fd, struct stat* status) { return ::fstat(fd, status); }
ssize_t SystemCalls::read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
int SystemCalls::close(int fd) { return ::close(fd); }

SystemCalls& system_calls() { return *current; }

ScopedSystemCalls::ScopedSystemCalls(SystemCalls& calls) : previous_(current) { current = &calls; }
ScopedSystemCalls::~ScopedSystemCalls() { current = previous_; }

FileDescriptor::~FileDescriptor() {
  // close(2) must not be retried on Linux: the descriptor is gone either way.
  if (fd_ >= 0) system_calls().close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    FileDescriptor old(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileDescriptor open_for_reading(const char* path) {
  constexpr int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd;
  do {
    fd = system_calls().open(path, flags);
  } while (fd < 0 && errno == EINTR);
  return FileDescriptor(fd);
}

ssize_t read_some(int fd, void* buffer, std::size_t size) {
  ssize_t count;
  do {
    count = system_calls().read(fd, buffer, size);
  } while (count < 0 && errno == EINTR);
  return count;
}

void prepare_for_filling(void* data, std::size_t size) noexcept {
#if defined(MADV_HUGEPAGE)
  constexpr std::size_t huge_page = std::size_t{2} << 20;
  if (size < huge_page) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
  if (end <= start) return;
  madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
  // Linux 5.14 and later; older kernels answer EINVAL and the pages are
  // faulted in as they are written.
  madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
#else
  (void)data;
  (void)size;
#endif
}

std::string error_text(int code) {
  char buffer[256] = {};
  const char* message = message_from(strerror_r(code, buffer, sizeof buffer), buffer);
  return std::string(message) + " (os error " + std::to_string(code) + ")";
}

}  // namespace ombrix::os
