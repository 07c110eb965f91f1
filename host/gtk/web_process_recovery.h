#pragma once
// The engine's web process may end while the window is open (a crash, the
// system's out-of-memory killer); the viewer must not end with it.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>

namespace ombrix::gtk {

// When the web process of `web_view` ends, `start_url` is loaded again in the
// same window: the page starts over and opens the command line's document as
// at start. An end that comes again before the reloaded page has finished
// loading and stayed up a few seconds is taken as lasting: the window then
// says so in place of the web view, rather than starting the engine over and
// over. Both must live until the process ends.
void recover_from_web_process_end(GtkWindow* window, WebKitWebView* web_view, std::string start_url);

}  // namespace ombrix::gtk
