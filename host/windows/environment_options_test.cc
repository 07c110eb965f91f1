#include "environment_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ombrix::windows {
namespace {

std::wstring take(LPWSTR text) {
  std::wstring copy = text != nullptr ? text : L"";
  CoTaskMemFree(text);
  return copy;
}

// What the engine reads from the options when it creates the environment.
TEST(EnvironmentOptions, RegisterTheOwnSchemeAsSecureWithAnAuthority) {
  const auto options = environment_options({L"ombrix", {L"ombrix://app"}});
  ComPtr<ICoreWebView2EnvironmentOptions4> schemes;
  ASSERT_TRUE(SUCCEEDED(options.As(&schemes)));

  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
  ASSERT_TRUE(SUCCEEDED(schemes->GetCustomSchemeRegistrations(&count, &registrations)));
  ASSERT_EQ(count, 1u);
  ComPtr<ICoreWebView2CustomSchemeRegistration> scheme;
  scheme.Attach(registrations[0]);
  CoTaskMemFree(registrations);

  LPWSTR name = nullptr;
  ASSERT_TRUE(SUCCEEDED(scheme->get_SchemeName(&name)));
  EXPECT_EQ(take(name), L"ombrix");
  BOOL secure = FALSE;
  BOOL authority = FALSE;
  EXPECT_TRUE(SUCCEEDED(scheme->get_TreatAsSecure(&secure)) && secure);
  EXPECT_TRUE(SUCCEEDED(scheme->get_HasAuthorityComponent(&authority)) && authority);
  UINT32 origin_count = 0;
  LPWSTR* origins = nullptr;
  ASSERT_TRUE(SUCCEEDED(scheme->GetAllowedOrigins(&origin_count, &origins)));
  ASSERT_EQ(origin_count, 1u);
  EXPECT_EQ(take(origins[0]), L"ombrix://app");
  CoTaskMemFree(origins);
}

TEST(EnvironmentOptions, TargetTheSdksEngineVersionAndAddNothingElse) {
  const auto options = environment_options({L"ombrix", {}});
  LPWSTR text = nullptr;
  ASSERT_TRUE(SUCCEEDED(options->get_TargetCompatibleBrowserVersion(&text)));
  EXPECT_EQ(take(text), webview2_target_version);
  ASSERT_TRUE(SUCCEEDED(options->get_AdditionalBrowserArguments(&text)));
  EXPECT_EQ(take(text), L"");
  ASSERT_TRUE(SUCCEEDED(options->get_Language(&text)));
  EXPECT_EQ(take(text), L"");
}

// COM's identity rule: every interface of the object gives the same IUnknown.
TEST(EnvironmentOptions, AnswerForTheirInterfacesOnly) {
  const auto options = environment_options({L"ombrix", {}});
  ComPtr<IUnknown> through_options;
  ComPtr<IUnknown> through_schemes;
  ComPtr<ICoreWebView2EnvironmentOptions4> schemes;
  ASSERT_TRUE(SUCCEEDED(options.As(&through_options)));
  ASSERT_TRUE(SUCCEEDED(options.As(&schemes)));
  ASSERT_TRUE(SUCCEEDED(schemes.As(&through_schemes)));
  EXPECT_EQ(through_options.Get(), through_schemes.Get());
  ComPtr<ICoreWebView2EnvironmentOptions2> unsupported;
  EXPECT_EQ(options.As(&unsupported), E_NOINTERFACE);
  EXPECT_EQ(unsupported.Get(), nullptr);
}

}  // namespace
}  // namespace ombrix::windows
