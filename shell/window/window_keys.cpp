#include "window/window_keys.h"

namespace dw {
namespace {

// Each window is asked as its close button asks it, so what a closing window does (ending its
// measurements) happens the same way.
gboolean close_this(GtkAccelGroup*, GObject* window, guint, GdkModifierType) {
  gtk_window_close(GTK_WINDOW(window));
  return TRUE;
}

gboolean close_all(GtkAccelGroup*, GObject*, guint, GdkModifierType) {
  GList* windows = gtk_window_list_toplevels();
  g_list_foreach(windows, [](gpointer w, gpointer) { g_object_ref(w); }, nullptr);
  for (GList* item = windows; item; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL && gtk_widget_get_visible(GTK_WIDGET(window))) {
      gtk_window_close(window);
    }
  }
  g_list_free_full(windows, g_object_unref);
  return TRUE;
}

}  // namespace

void add_window_keys(GtkWindow* window) {
  GtkAccelGroup* keys = gtk_accel_group_new();
  gtk_accel_group_connect(keys, GDK_KEY_w, GDK_CONTROL_MASK, GtkAccelFlags(0),
                          g_cclosure_new(G_CALLBACK(close_this), nullptr, nullptr));
  gtk_accel_group_connect(keys, GDK_KEY_q, GDK_CONTROL_MASK, GtkAccelFlags(0),
                          g_cclosure_new(G_CALLBACK(close_all), nullptr, nullptr));
  gtk_window_add_accel_group(window, keys);
  g_object_unref(keys);
}

}  // namespace dw
