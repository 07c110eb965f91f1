#pragma once
// The dialog extension: file-open and file-save dialogs and the message box,
// and the page script that routes alert and confirm to the message box.

#include "shell.h"

namespace ombrix::shell {

Extension dialog_extension();

}  // namespace ombrix::shell
