#include "cli_open_paths.h"

#include "os.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace ombrix {
namespace {

using Strings = std::vector<std::string>;

TEST(DocumentPaths, KeepsArgumentsEndingInVmdOrVMD) {
  struct Case {
    const char* name;
    Strings arguments;
    Strings paths;
  };
  const Case cases[] = {
      {"no arguments", {"/usr/bin/ombrix"}, {}},
      {"nothing at all", {}, {}},
      {"order and duplicates kept, mixed case dropped",
       {"ombrix", "a.vmd", "notes.txt", "B.VMD", "c.Vmd", "a.vmd"},
       {"a.vmd", "B.VMD", "a.vmd"}},
      {"four bytes is enough", {"ombrix", ".vmd", "vmd", "md", ""}, {".vmd"}},
      {"program path never counts", {"/tmp/x.vmd", "y.vmd"}, {"y.vmd"}},
      {"blanks and options kept as given",
       {"ombrix", "/home/u/My Docs/rapor 1.vmd", "--flag.vmd", "../rel.VMD"},
       {"/home/u/My Docs/rapor 1.vmd", "--flag.vmd", "../rel.VMD"}},
      {"suffix must be the very end", {"ombrix", "a.vmd.bak", "a.vmd "}, {}},
      {"non-ASCII kept", {"ombrix", "belgeler/çalışma.vmd"}, {"belgeler/çalışma.vmd"}},
      {"invalid UTF-8 left out", {"ombrix", "bad\xFF.vmd", "ok.vmd", "\xC0\xAE.vmd"}, {"ok.vmd"}},
  };
  for (const Case& c : cases) EXPECT_EQ(document_paths(c.arguments), c.paths) << c.name;
}

// Serves a fixed /proc/self/cmdline.
struct FakeCommandLine : os::SystemCalls {
  std::string block;
  std::string opened;
  bool fail = false;
  std::size_t offset = 0;

  int open(const char* path, int) override {
    opened = path;
    offset = 0;
    if (fail) {
      errno = EACCES;
      return -1;
    }
    return 7;
  }
  int fstat(int, struct stat* status) override {
    *status = {};
    status->st_mode = S_IFREG | 0444;  // procfs reports size 0
    return 0;
  }
  ssize_t read(int, void* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, block.size() - offset);
    std::memcpy(buffer, block.data() + offset, count);
    offset += count;
    return static_cast<ssize_t>(count);
  }
  int close(int) override { return 0; }
};

TEST(ProcessArguments, SplitsTheKernelsBlock) {
  struct Case {
    const char* name;
    std::string block;
    Strings arguments;
  };
  const Case cases[] = {
      {"program only", std::string("ombrix\0", 7), {"ombrix"}},
      {"empty argument kept", std::string("ombrix\0\0a.vmd\0", 14), {"ombrix", "", "a.vmd"}},
      {"blank inside one argument", std::string("ombrix\0My File.vmd\0", 19), {"ombrix", "My File.vmd"}},
      {"unterminated last argument", std::string("ombrix\0a.vmd", 12), {"ombrix", "a.vmd"}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    FakeCommandLine command_line;
    command_line.block = c.block;
    os::ScopedSystemCalls scope(command_line);
    EXPECT_EQ(process_arguments(), c.arguments) << c.name;
    EXPECT_EQ(command_line.opened, "/proc/self/cmdline");
  }
}

TEST(CliOpenPaths, ReadsTheCommandLineAfreshAtEveryCall) {
  FakeCommandLine command_line;
  os::ScopedSystemCalls scope(command_line);
  command_line.block = std::string("ombrix\0a.vmd\0b.txt\0", 20);
  EXPECT_EQ(cli_open_paths(), Strings{"a.vmd"});
  command_line.block = std::string("ombrix\0c.VMD\0", 14);
  EXPECT_EQ(cli_open_paths(), Strings{"c.VMD"});
  command_line.fail = true;
  EXPECT_EQ(cli_open_paths(), Strings{});
}

TEST(CliOpenPaths, RealProcess) {
  const Strings arguments = process_arguments();
  ASSERT_FALSE(arguments.empty());
  EXPECT_NE(arguments[0].find("cli_open_paths_test"), std::string::npos);
}

}  // namespace
}  // namespace ombrix
