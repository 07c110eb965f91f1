#pragma once
// The page bridge's framing over WebView2's web messages, with no COM in it:
// the page posts { id, cmd, args } and gets back { id, ok, value } or
// { id, ok, error } with the same id (webview2_send.js is the other end).

#include "../shell/bridge.h"

#include <functional>
#include <string>
#include <string_view>

namespace ombrix::windows {

inline constexpr std::string_view main_window_label = "main";

// Posts one reply, a JSON text, to the page that sent the request.
using PostReply = std::function<void(std::string reply_json)>;

// `source_uri` is the sending page's address as the engine reports it;
// `message_json` the message as JSON text. A message without a numeric id has
// nobody waiting for it and is dropped; every other gets exactly one reply.
void handle_web_message(shell::Bridge& bridge, std::string_view source_uri, std::string_view message_json,
                        PostReply post);

// The reply record for the request numbered `id`.
std::string reply_json(const nlohmann::json& id, CommandAnswer answer);

}  // namespace ombrix::windows
