#include "page_transport.h"

namespace ombrix::shell {

// Frozen and neither writable nor configurable: a script that runs later in
// the page cannot put itself between the page and the host.
std::string page_transport_script(std::string_view send_function) {
  std::string script = "(() => {\n  const send = (";
  script += send_function;
  script += ");\n  Object.defineProperty(window, \"";
  script += page_transport_global;
  script += "\", {\n    value: Object.freeze({ send: (message) => send(message) }),\n"
            "    writable: false, configurable: false, enumerable: false,\n  });\n})();\n";
  return script;
}

}  // namespace ombrix::shell
