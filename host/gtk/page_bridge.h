#pragma once
// The engine's end of the page bridge: the "ombrix" script message handler
// with reply, and the extensions' scripts placed into the page.

#include "../shell/bridge.h"

#include <webkit/webkit.h>

namespace ombrix::gtk {

// Connects `bridge` to the web view's content manager. `bridge` and
// `web_view` must outlive the connection.
void open_page_bridge(WebKitWebView* web_view, shell::Bridge& bridge);

}  // namespace ombrix::gtk
