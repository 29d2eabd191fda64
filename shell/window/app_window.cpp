#include "window/app_window.h"

#include <filesystem>

#include "library_folder.h"
#include "settings.h"
#include "site/scheme.h"
#include "window/open_link.h"
#include "window/window_keys.h"

namespace dw {

namespace {

void set_icon(GtkWindow* window, const EmbeddedSite& site) {
  BytesPtr png = site.icon();
  if (!png) return;
  GInputStream* stream = g_memory_input_stream_new_from_bytes(png.get());
  if (GdkPixbuf* icon = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr)) {
    gtk_window_set_icon(window, icon);
    g_object_unref(icon);
  }
  g_object_unref(stream);
}

// Pages stay on the program's own origin; a clicked web link goes to the user's browser instead.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // The pages have no frames: only the top page's own document may load.
    if (webkit_response_policy_decision_is_main_frame_main_resource(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
      return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A file the page made itself (a recording) is saved as a download, never shown.
  if (uri && g_str_has_prefix(uri, "blob:") && g_str_has_prefix(uri + 5, settings::kStartUri)) {
    webkit_policy_decision_download(decision);
    return TRUE;
  }
  if (uri && g_str_has_prefix(uri, settings::kStartUri)) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  } else if (uri && webkit_navigation_action_is_user_gesture(action)) {
    open_link(uri);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The page's storage lives in the program's own folders, named by its identifier, whatever the
// executable is called.
WebKitWebContext* create_web_context() {
  std::string ignored;
  auto data = application_data_folder(ignored);
  const std::string cache = (std::filesystem::path(g_get_user_cache_dir()) / settings::kAppId).string();
  WebKitWebsiteDataManager* manager =
      data ? webkit_website_data_manager_new("base-data-directory", data->c_str(), "base-cache-directory",
                                             cache.c_str(), nullptr)
           : webkit_website_data_manager_new("base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  return context;
}

}  // namespace

AppWindow create_app_window(const EmbeddedSite& site) {
  // Lives as long as the program.
  WebKitWebContext* context = create_web_context();
  register_site_scheme(context, site);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, nullptr));
  g_object_unref(content);
  WebKitSettings* prefs = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_webgl(prefs, TRUE);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);

  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_widget_set_name(GTK_WIDGET(window), settings::kWindowLabel);
  gtk_window_set_title(window, settings::kWindowTitle);
  gtk_window_set_default_size(window, settings::kWindowWidth, settings::kWindowHeight);
  // The size request of the content is the window's minimum inner size.
  gtk_widget_set_size_request(GTK_WIDGET(view), settings::kMinWidth, settings::kMinHeight);
  set_icon(window, site);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  add_window_keys(window);
  return {window, view};
}

}  // namespace dw
