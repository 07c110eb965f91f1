#pragma once
// For bench/startup.sh only: ends the process once the loaded page has
// painted its first frame, so start-up can be timed from outside. Compiled in
// with OMBRIX_BENCH_STARTUP; otherwise it does nothing.

#include <webkit/webkit.h>

namespace ombrix::gtk {

void exit_after_first_paint(WebKitWebView* web_view);

}  // namespace ombrix::gtk
