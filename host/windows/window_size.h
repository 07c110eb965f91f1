#pragma once
// The main window's size: its content area is given in logical pixels, which
// the display's scale factor turns into physical ones.

namespace ombrix::windows {

inline constexpr unsigned logical_dpi = 96;

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// Rounded to the nearest pixel, as the system scales.
Size scale_for_dpi(Size logical, unsigned dpi);

// The outer size of a window with `style` whose content area is `client`
// physical pixels, at `dpi`.
Size window_size_for_client(Size client, unsigned long style, unsigned long ex_style, unsigned dpi);

}  // namespace ombrix::windows
