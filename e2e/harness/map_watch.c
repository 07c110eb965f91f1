/* Reports every window mapped on the display, so a test can tell that a
 * program showed nothing. Prints "ready" once it listens; when its standard
 * input closes it catches up with the server, prints the mapped windows, one
 * id a line, and ends. Usage: map_watch < control */

#include <X11/Xlib.h>
#include <stdio.h>
#include <unistd.h>

int main (void)
{
  Display *display = XOpenDisplay (NULL);
  if (display == NULL) return 1;
  XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
  XSync (display, False);
  printf ("ready\n");
  fflush (stdout);
  char buffer[64];
  while (read (STDIN_FILENO, buffer, sizeof buffer) > 0) {}
  /* Every request made before now has been handled once the server answers. */
  XSync (display, False);
  while (XPending (display) > 0) {
    XEvent event;
    XNextEvent (display, &event);
    if (event.type == MapNotify) printf ("0x%lx\n", event.xmap.window);
  }
  XCloseDisplay (display);
  return 0;
}
