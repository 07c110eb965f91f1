#include "dialog_extension.h"

#include "arguments.h"
#include "chosen_path.h"

#include <utility>

namespace ombrix::shell {
namespace {

using nlohmann::json;

// alert answers at once; confirm settles later with true only for "Ok". Both
// send the message turned into text, as the page's own functions would show it.
constexpr std::string_view init_script = R"js((() => {
  const host = window.ombrixHost;
  const message = (text, buttons) =>
    host.send({ cmd: "dialog.message", args: buttons ? { message: text, buttons } : { message: text } });
  window.alert = function alert(text) {
    message(String(text)).catch(() => {});
  };
  window.confirm = function confirm(text) {
    return message(String(text), "OkCancel").then(
      (reply) => reply !== null && typeof reply === "object" && reply.ok === true && reply.value === "Ok",
      () => false);
  };
})();
)js";

// The page sends its dialog options as the member `options`; a flat record works too.
const json& dialog_options(const json& args) {
  const auto options = args.find("options");
  return options != args.end() && options->is_object() ? *options : args;
}

std::vector<FileFilter> read_filters(const json& options, std::string_view operation) {
  std::vector<FileFilter> filters;
  const auto list = options.find("filters");
  if (list == options.end() || list->is_null()) return filters;
  if (!list->is_array()) throw ArgumentError(operation, "filters", "a list of { name, extensions }");
  for (const auto& entry : *list) {
    if (!entry.is_object()) throw ArgumentError(operation, "filters", "a list of { name, extensions }");
    FileFilter filter{optional_text(entry, operation, "name").value_or(""), {}};
    const auto extensions = entry.find("extensions");
    if (extensions == entry.end() || !extensions->is_array())
      throw ArgumentError(operation, "extensions", "a list of strings");
    for (const auto& extension : *extensions) {
      if (!extension.is_string()) throw ArgumentError(operation, "extensions", "a list of strings");
      filter.extensions.push_back(extension.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

void open_file(Desktop& desktop, const json& args, Respond respond) {
  constexpr std::string_view name = "dialog.open";
  const json& options = dialog_options(args);
  OpenDialogOptions dialog{optional_flag(options, name, "multiple"), read_filters(options, name),
                           optional_text(options, name, "title"), optional_text(options, name, "defaultPath")};
  desktop.open_dialog(dialog, [multiple = dialog.multiple, respond](std::vector<std::string> paths) {
    if (paths.empty()) return respond(succeed(nullptr));
    if (auto names = check_path_names(paths); !names.ok()) return respond(fail(names.error()));
    respond(succeed(multiple ? json(paths) : json(paths.front())));
  });
}

void save_file(Desktop& desktop, const json& args, Respond respond) {
  constexpr std::string_view name = "dialog.save";
  const json& options = dialog_options(args);
  SaveDialogOptions dialog{read_filters(options, name), optional_text(options, name, "title"),
                           optional_text(options, name, "defaultPath")};
  desktop.save_dialog(dialog, [respond](std::optional<std::string> path) {
    if (!path) return respond(succeed(nullptr));
    if (auto names = check_path_names({&*path, 1}); !names.ok()) return respond(fail(names.error()));
    respond(succeed(*path));
  });
}

MessageKind read_kind(const json& args) {
  const auto kind = optional_text(args, "dialog.message", "kind").value_or("info");
  if (kind == "warning") return MessageKind::warning;
  if (kind == "error") return MessageKind::error;
  return MessageKind::info;
}

MessageButtons read_buttons(const json& args) {
  const auto buttons = optional_text(args, "dialog.message", "buttons").value_or("Ok");
  if (buttons == "OkCancel") return MessageButtons::ok_cancel;
  if (buttons == "YesNo") return MessageButtons::yes_no;
  if (buttons == "YesNoCancel") return MessageButtons::yes_no_cancel;
  return MessageButtons::ok;
}

// A box closed without a button counts as its declining button.
MessageButton dismissed(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::ok: return MessageButton::ok;
    case MessageButtons::yes_no: return MessageButton::no;
    case MessageButtons::ok_cancel:
    case MessageButtons::yes_no_cancel: return MessageButton::cancel;
  }
  return MessageButton::cancel;
}

std::string_view answer_text(MessageButton button) {
  switch (button) {
    case MessageButton::ok: return "Ok";
    case MessageButton::cancel: return "Cancel";
    case MessageButton::yes: return "Yes";
    case MessageButton::no: return "No";
  }
  return "Cancel";
}

void message_box(Desktop& desktop, const json& args, Respond respond) {
  MessageOptions box{required_text(args, "dialog.message", "message"),
                     optional_text(args, "dialog.message", "title"), read_kind(args), read_buttons(args)};
  desktop.message_box(box, [buttons = box.buttons, respond](std::optional<MessageButton> pressed) {
    respond(succeed(answer_text(pressed.value_or(dismissed(buttons)))));
  });
}

}  // namespace

Extension dialog_extension() {
  return {"dialog",
          init_script,
          {{op::dialog_open, open_file}, {op::dialog_save, save_file}, {op::dialog_message, message_box}}};
}

}  // namespace ombrix::shell
