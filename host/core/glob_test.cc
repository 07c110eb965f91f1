#include "glob.h"

#include <gtest/gtest.h>

#include <string>

namespace ombrix {
namespace {

TEST(Glob, Matches) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"main", "", false},
      {"*", "", true},
      {"*", "anything", true},
      {"https://*", "https://example.com/a", true},
      {"https://*", "https://", true},
      {"https://*", "http://example.com", false},
      {"https://*", "xhttps://example.com", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"*.vmd", "x.vmd.vmd", true},
  };
  for (const Case& c : cases) EXPECT_EQ(glob_match(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

// A naive backtracking matcher takes exponential time on this.
TEST(Glob, ManyStarsStayFast) {
  const std::string pattern = std::string(30, '*') + "a" + std::string(30, '*') + "b";
  EXPECT_FALSE(glob_match(pattern + "c", std::string(20000, 'a')));
}

}  // namespace
}  // namespace ombrix
