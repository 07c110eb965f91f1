#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace ombrix {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  bool valid;
};

TEST(Utf8, SequencesByTheTable) {
  const Case cases[] = {
      {"empty", "", true},
      {"ascii", "plain text\r\n", true},
      {"nul", std::string("a\0b", 3), true},
      {"two bytes", "\xC3\xA7", true},                 // ç
      {"three bytes", "\xE2\x80\x94", true},           // em dash
      {"bom", "\xEF\xBB\xBF", true},
      {"four bytes", "\xF0\x9F\x93\x84", true},        // U+1F4C4
      {"lowest of each length", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", true},
      {"highest of each length", "\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", true},
      {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", true},
      {"overlong C0 80", "\xC0\x80", false},
      {"overlong C1 BF", "\xC1\xBF", false},
      {"overlong E0 80 80", "\xE0\x80\x80", false},
      {"overlong E0 9F BF", "\xE0\x9F\xBF", false},
      {"overlong F0 80 80 80", "\xF0\x80\x80\x80", false},
      {"overlong F0 8F BF BF", "\xF0\x8F\xBF\xBF", false},
      {"surrogate ED A0 80", "\xED\xA0\x80", false},
      {"surrogate ED BF BF", "\xED\xBF\xBF", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"lead FF", "\xFF", false},
      {"lone continuation", "\x80", false},
      {"truncated two", "a\xC3", false},
      {"truncated three", "\xE2\x80", false},
      {"truncated four", "\xF0\x9F\x93", false},
      {"continuation missing mid-text", "\xE2\x80" "a", false},
      {"utf-16 bom", "\xFF\xFE" "a\0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.name;
}

// The fast path steps over 16-byte blocks; a bad byte at any offset within
// or after a block, or in the tail, must still be found.
TEST(Utf8, BadByteAtEveryAlignmentOfALongAsciiRun) {
  for (std::size_t at = 0; at < 80; ++at) {
    std::string text(80, 'x');
    text[at] = '\x80';
    EXPECT_FALSE(is_valid_utf8(text)) << "bad byte at " << at;
    text.replace(at, 1, "\xC3\xA7");
    EXPECT_TRUE(is_valid_utf8(text)) << "good sequence at " << at;
  }
}

TEST(Utf8, SequenceCutAtTheVeryEndAfterLongText) {
  for (std::size_t length = 1; length < 40; ++length) {
    std::string text(length, 'y');
    text += "\xF0\x9F\x93";
    EXPECT_FALSE(is_valid_utf8(text)) << length;
  }
}

}  // namespace
}  // namespace ombrix
