// The one window, `main`, and the webview inside it that shows the embedded site.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "site/embedded_site.h"

namespace dw {

struct AppWindow {
  GtkWindow* window;
  WebKitWebView* view;
};

// Builds the window with its title, sizes and icon, and a webview whose pages come only from `site`.
AppWindow create_app_window(const EmbeddedSite& site);

}  // namespace dw
