/*
 * Hands a URL to the desktop's default handler if it starts with a lower-case http or https
 * scheme, and returns a refusal or launch error as text.
 */
#include "window/open_link.h"

#include <gio/gio.h>

namespace dw {

Reply open_link(const std::string& url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    return Reply::fail("Only links to the web open from here.");
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    std::string text = error ? error->message : "The link could not be opened.";
    g_clear_error(&error);
    return Reply::fail(text);
  }
  return Reply::ok();
}

}  // namespace dw
