#pragma once
// Owning pointers for GLib objects kept as class members, where g_autoptr
// (a cleanup on a local variable) cannot go.

#include <glib-object.h>

#include <memory>

namespace ombrix::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct MainLoopUnref {
  void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};

using MainLoopPtr = std::unique_ptr<GMainLoop, MainLoopUnref>;

}  // namespace ombrix::gtk
