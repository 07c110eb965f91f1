#include "arguments.h"

#include <gtest/gtest.h>

namespace ombrix {
namespace {

using nlohmann::json;

TEST(ArgumentReader, AbsentAndNullTakeTheirDefaults) {
  const json args = {{"title", nullptr}};
  ArgumentReader read(args, "dialog.open");
  EXPECT_EQ(read.optional_text("title"), std::nullopt);
  EXPECT_EQ(read.optional_text("other"), std::nullopt);
  EXPECT_FALSE(read.optional_flag("multiple"));
  EXPECT_TRUE(read.status().ok());
}

TEST(ArgumentReader, AWrongKindIsAFailureNamingCommandAndKey) {
  const struct {
    json args;
    std::string expected;
  } rows[] = {
      {{{"url", 5}}, "invalid args `url` for command `op`: expected a string"},
      {{{"url", nullptr}}, "invalid args `url` for command `op`: expected a string"},
      {json::object(), "invalid args `url` for command `op`: missing required key `url`"},
      {json::array({"x"}), "invalid args `url` for command `op`: missing required key `url`"},
      {{{"url", "x"}, {"multiple", "yes"}}, "invalid args `multiple` for command `op`: expected a boolean"},
  };
  for (const auto& row : rows) {
    ArgumentReader read(row.args, "op");
    read.required_text("url");
    read.optional_flag("multiple");
    ASSERT_FALSE(read.status().ok()) << row.args;
    EXPECT_EQ(read.status().error(), row.expected) << row.args;
  }
}

TEST(ArgumentReader, KeepsTheFirstFailure) {
  const json args = {{"a", 1}, {"b", 2}};
  ArgumentReader read(args, "op");
  read.optional_text("a");
  read.optional_flag("b");
  EXPECT_EQ(read.status().error(), "invalid args `a` for command `op`: expected a string");
}

}  // namespace
}  // namespace ombrix
