#include "web_messages.h"

namespace ombrix::windows {

using nlohmann::json;

std::string reply_json(const json& id, CommandAnswer answer) {
  json reply = {{"id", id}, {"ok", answer.ok()}};
  if (answer.ok()) reply["value"] = std::move(answer.value());
  else reply["error"] = answer.error();
  // A text that is not UTF-8 must not stop the answer: its bad bytes are replaced.
  return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

void handle_web_message(shell::Bridge& bridge, std::string_view source_uri, std::string_view message_json,
                        PostReply post) {
  const json message = json::parse(message_json, nullptr, false);
  if (!message.is_object()) return;
  const auto id = message.find("id");
  if (id == message.end() || !id->is_number()) return;
  const std::string origin = shell::origin_of(source_uri);
  bridge.handle_message(message_json, {origin, main_window_label},
                        [id = *id, post = std::move(post)](CommandAnswer answer) {
                          post(reply_json(id, std::move(answer)));
                        });
}

}  // namespace ombrix::windows
