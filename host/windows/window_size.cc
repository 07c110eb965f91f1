#include "window_size.h"

#include <windows.h>

namespace ombrix::windows {

Size scale_for_dpi(Size logical, unsigned dpi) {
  const int scale = static_cast<int>(dpi);
  return {MulDiv(logical.width, scale, logical_dpi), MulDiv(logical.height, scale, logical_dpi)};
}

Size window_size_for_client(Size client, unsigned long style, unsigned long ex_style, unsigned dpi) {
  RECT rect{0, 0, client.width, client.height};
  if (!AdjustWindowRectExForDpi(&rect, style, FALSE, ex_style, dpi)) return client;
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace ombrix::windows
