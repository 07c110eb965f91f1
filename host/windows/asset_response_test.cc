#include "asset_response.h"

#include <gtest/gtest.h>

#include <string>

namespace ombrix::windows {
namespace {

const Asset* asset_ending_in(const AssetTable& table, std::string_view suffix) {
  for (const auto& asset : table.assets) {
    if (asset.key.ends_with(suffix)) return &asset;
  }
  return nullptr;
}

class AssetResponseTest : public ::testing::Test {
 protected:
  AppContext context = build_app_context();
};

TEST_F(AssetResponseTest, HostPageCarriesItsPolicyWithTheScriptHash) {
  const auto page = asset_response(context, "ombrix://app/index.html");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.reason, "OK");
  const auto& table = *context.assets;
  ASSERT_EQ(table.script_hashes.size(), 1u);
  const std::string policy = page_policy(table, *asset_ending_in(table, "/index.html"), context.config.csp);
  EXPECT_NE(policy.find(table.script_hashes[0]), std::string::npos);
  EXPECT_EQ(page.headers, "Content-Type: text/html; charset=utf-8\r\nContent-Security-Policy: " + policy);
  EXPECT_EQ(page.body.size(), asset_ending_in(table, "/index.html")->served_size);
  EXPECT_NE(page.body.find("<div id=\"root\"></div>"), std::string::npos);
}

TEST_F(AssetResponseTest, ScriptsAndStylesheetsCarryTheirTypeAndNoPolicy) {
  for (std::string_view suffix : {".js", ".css"}) {
    const Asset* asset = asset_ending_in(*context.assets, suffix);
    ASSERT_NE(asset, nullptr) << suffix;
    const auto served = asset_response(context, "ombrix://app" + std::string(asset->key) + "?v=1#top");
    EXPECT_EQ(served.status, 200) << asset->key;
    EXPECT_EQ(served.headers, "Content-Type: " + std::string(asset->content_type)) << asset->key;
    EXPECT_EQ(served.body.size(), asset->served_size) << asset->key;
  }
}

TEST_F(AssetResponseTest, AnythingElseIsNotFound) {
  for (std::string_view uri : {"ombrix://app/", "ombrix://app", "ombrix://app/INDEX.HTML", "ombrix://app/missing.js",
                               "ombrix://app/../index.html", "ombrix://other/index.html",
                               "https://app/index.html", "ombrix:index.html", ""}) {
    const auto response = asset_response(context, uri);
    EXPECT_EQ(response.status, 404) << uri;
    EXPECT_EQ(response.reason, "Not Found") << uri;
    EXPECT_EQ(response.headers, "Content-Type: text/plain; charset=utf-8") << uri;
    EXPECT_EQ(response.headers.find("Content-Security-Policy"), std::string::npos) << uri;
  }
}

}  // namespace
}  // namespace ombrix::windows
