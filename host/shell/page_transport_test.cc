#include "page_transport.h"

#include "dialog_extension.h"
#include "opener_extension.h"

#include <gtest/gtest.h>

#include <string>

namespace ombrix::shell {
namespace {

// The neutral scripts reach the host only through the transport, so a second
// backend supplies its send function and changes nothing here.
TEST(PageTransport, ExtensionScriptsSendThroughTheTransportAlone) {
  const std::string through = "window." + std::string(page_transport_global);
  for (const Extension& extension : {dialog_extension(), opener_extension()}) {
    EXPECT_NE(extension.init_script.find(through), std::string_view::npos) << extension.name;
    for (std::string_view engine_api : {"webkit", "messageHandlers", "chrome.webview", "postMessage"})
      EXPECT_EQ(extension.init_script.find(engine_api), std::string_view::npos) << extension.name << ": " << engine_api;
  }
}

TEST(PageTransport, InstallsTheBackendsSendFunctionUnderOneFrozenName) {
  const std::string script = page_transport_script("(message) => post(message)");
  EXPECT_NE(script.find("const send = ((message) => post(message));"), std::string::npos) << script;
  EXPECT_NE(script.find("Object.defineProperty(window, \"ombrixHost\""), std::string::npos) << script;
  EXPECT_NE(script.find("writable: false, configurable: false"), std::string::npos) << script;
}

}  // namespace
}  // namespace ombrix::shell
