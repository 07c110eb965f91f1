#pragma once
// The one door to the system calls the host makes, so tests can stand in for
// the system and simulate failures (ENOENT, EACCES, short reads, ...).

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace ombrix::os {

// The calls behave like their POSIX namesakes: -1 and errno on failure.
class SystemCalls {
 public:
  virtual ~SystemCalls() = default;
  virtual int open(const char* path, int flags);
  virtual int fstat(int fd, struct stat* status);
  virtual ssize_t read(int fd, void* buffer, std::size_t size);
  virtual int close(int fd);
};

// The calls in force: the real system unless a test installed its own.
SystemCalls& system_calls();

// Puts `calls` in force for the lifetime of this object (tests only).
class ScopedSystemCalls {
 public:
  explicit ScopedSystemCalls(SystemCalls& calls);
  ~ScopedSystemCalls();
  ScopedSystemCalls(const ScopedSystemCalls&) = delete;
  ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

 private:
  SystemCalls* previous_;
};

// Owns an open descriptor and closes it when it goes out of scope.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens read-only and never blocks on the open itself (a FIFO without a
// writer), never becomes the controlling terminal and is not inherited.
// Retries on EINTR. Returns a closed descriptor and sets errno on failure.
FileDescriptor open_for_reading(const char* path);

// read(2) retried on EINTR.
ssize_t read_some(int fd, void* buffer, std::size_t size);

// Readies a large buffer that is about to be filled at once: huge pages and
// one populate call instead of a page fault per 4 KiB, which dominates the
// cost of reading a big file into fresh memory. Best effort, contents kept.
void prepare_for_filling(void* data, std::size_t size) noexcept;

// The system's message for an error code followed by the code, as the page
// gets it: "No such file or directory (os error 2)".
std::string error_text(int code);

}  // namespace ombrix::os
