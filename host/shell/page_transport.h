#pragma once
// The one way from page script to the host. Each backend supplies the send
// function for its engine; everything above the backend (the page, the
// extensions' scripts) calls `window.ombrixHost.send({ cmd, args })` and gets
// a promise of the reply record `{ ok: true, value }` or `{ ok: false, error }`.

#include <string>
#include <string_view>

namespace ombrix::shell {

inline constexpr std::string_view page_transport_global = "ombrixHost";

// The script that installs the transport, to be placed into the page before
// any other script. `send_function` is a JavaScript expression whose value is
// the backend's function from a message to the promise of its reply.
std::string page_transport_script(std::string_view send_function);

}  // namespace ombrix::shell
