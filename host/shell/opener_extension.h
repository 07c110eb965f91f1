#pragma once
// The link opener: URLs and files with the system's default handler, items
// shown in their folder, and the page script that hands new-window clicks on
// web, mail and telephone links to the system.

#include "shell.h"

namespace ombrix::shell {

Extension opener_extension();

}  // namespace ombrix::shell
