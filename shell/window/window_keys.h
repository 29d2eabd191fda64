// The window's own keys, as GNOME programs have them: Ctrl+W closes this window, Ctrl+Q every window
// of the program, which then ends.
#pragma once

#include <gtk/gtk.h>

namespace dw {

void add_window_keys(GtkWindow* window);

}  // namespace dw
