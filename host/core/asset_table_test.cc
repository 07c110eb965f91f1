#include "asset_table.h"

#include "app_context.h"
#include "hash_source.h"
#include "inline_scripts.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace ombrix {
namespace {

namespace fs = std::filesystem;

const fs::path dist_dir = OMBRIX_TEST_DIST_DIR;

std::string read_file(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// What the page build wrote, by asset key.
std::map<std::string, std::string> page_build_output() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist_dir)) {
    if (!entry.is_regular_file()) continue;
    std::string key = "/";
    key += entry.path().lexically_relative(dist_dir).generic_string();
    files[key] = read_file(entry.path());
  }
  return files;
}

std::string_view policy_text() { return build_app_context().config.csp; }

TEST(BuiltInAssets, ServedBytesAreWhatThePageBuildWrote) {
  const std::map<std::string, std::string> files = page_build_output();
  ASSERT_TRUE(files.contains("/index.html"));
  EXPECT_EQ(built_in_assets().assets.size(), files.size());
  for (const auto& [key, bytes] : files) {
    const std::optional<ServedAsset> served = serve_asset(built_in_assets(), key, policy_text());
    ASSERT_TRUE(served.has_value()) << key;
    EXPECT_TRUE(served->bytes == bytes) << key << " differs from the page build";
    EXPECT_EQ(served->policy.has_value(), key.ends_with(".html")) << key;
  }
}

TEST(BuiltInAssets, StoredCompressedWithTheirContentTypes) {
  const std::map<std::string_view, std::string_view> types = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript"}, {".css", "text/css"}};
  for (const Asset& asset : built_in_assets().assets) {
    EXPECT_TRUE(asset.key.starts_with("/")) << asset.key;
    const std::string extension = fs::path(asset.key).extension().string();
    if (types.contains(extension)) {
      EXPECT_EQ(asset.content_type, types.at(extension)) << asset.key;
    }
    // The page script is stored at under a third of its served size.
    if (asset.served_size > 4096) {
      EXPECT_LT(asset.brotli.size() * 3, asset.served_size) << asset.key;
    }
  }
}

TEST(BuiltInAssets, ScriptHashesMatchTheServedScripts) {
  std::set<std::string> recomputed;
  for (const Asset& asset : built_in_assets().assets) {
    if (!asset.key.ends_with(".js")) continue;
    recomputed.insert(hash_source(serve_asset(built_in_assets(), asset.key, policy_text())->bytes));
  }
  ASSERT_FALSE(recomputed.empty()) << "the page build holds no script";
  const std::set<std::string> listed(built_in_assets().script_hashes.begin(), built_in_assets().script_hashes.end());
  EXPECT_EQ(listed, recomputed);
  for (const std::string& source : listed) EXPECT_EQ(source.size(), 53u) << source;
}

TEST(BuiltInAssets, HostPagePolicyAddsTheHashesToScriptSrc) {
  const std::optional<ServedAsset> page = serve_asset(built_in_assets(), "/index.html", policy_text());
  ASSERT_TRUE(page.has_value());
  std::string expected(policy_text());
  for (std::string_view source : built_in_assets().script_hashes) (expected += ' ') += source;
  for (const std::string& script : inline_scripts(page->bytes)) (expected += ' ') += hash_source(script);
  EXPECT_EQ(page->policy, expected);
  EXPECT_EQ(page->content_type, "text/html; charset=utf-8");
}

TEST(BuiltInAssets, UnknownKeysGiveNothing) {
  for (std::string_view key : {"", "/", "index.html", "/INDEX.HTML", "/index.html/", "/assets/", "//index.html",
                               "/../dist/index.html", "/missing.js"}) {
    EXPECT_FALSE(serve_asset(built_in_assets(), key, policy_text()).has_value()) << key;
  }
}

// A hand-made table: "abc" compressed, for the policy and decoding rules.
constexpr std::uint8_t abc_brotli[] = {0x0b, 0x01, 0x80, 0x61, 0x62, 0x63, 0x03};
constexpr std::string_view own_hashes[] = {"'sha256-own='"};
constexpr std::string_view script_hashes[] = {"'sha256-one='", "'sha256-two='"};
constexpr Asset fake_assets[] = {
    {"/page.html", abc_brotli, 3, "text/html", own_hashes},
    {"/wrong-size.html", abc_brotli, 4, "text/html", {}},
    {"/broken.js", std::span(abc_brotli).first(4), 3, "text/javascript", {}},
};
constexpr AssetTable fake_table{fake_assets, script_hashes};

TEST(PagePolicy, AppendsToTheScriptSrcDirectiveWhereverItIs) {
  struct Case {
    std::string_view policy;
    std::string_view expected;
  };
  const Case cases[] = {
      {"script-src 'self'", "script-src 'self' 'sha256-one=' 'sha256-two=' 'sha256-own='"},
      {"script-src 'self'; img-src data:",
       "script-src 'self' 'sha256-one=' 'sha256-two=' 'sha256-own='; img-src data:"},
      {"default-src 'self';  script-src 'self'  ; x y",
       "default-src 'self';  script-src 'self' 'sha256-one=' 'sha256-two=' 'sha256-own='  ; x y"},
      {"script-src-elem 'self'", "script-src-elem 'self'"},
      {"default-src 'self'", "default-src 'self'"},
  };
  for (const Case& c : cases) EXPECT_EQ(page_policy(fake_table, fake_assets[0], c.policy), c.expected) << c.policy;
}

TEST(ServeAsset, DecodesExactlyOrGivesNothing) {
  const std::optional<ServedAsset> page = serve_asset(fake_table, "/page.html", "script-src 'self'");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->bytes, "abc");
  EXPECT_EQ(page->policy, "script-src 'self' 'sha256-one=' 'sha256-two=' 'sha256-own='");
  EXPECT_FALSE(serve_asset(fake_table, "/wrong-size.html", "").has_value());
  EXPECT_FALSE(serve_asset(fake_table, "/broken.js", "").has_value());
}

}  // namespace
}  // namespace ombrix
