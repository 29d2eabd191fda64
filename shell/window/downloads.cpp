/*
 * Each download started in the view's web context gets three handlers: one picks a free path, one
 * keeps a failure's reason on the download object, and one reports the outcome to the page as a
 * DOM event. The reason has to be stored before "finished" arrives, because that handler reads it
 * to choose between the two events.
 */
#include "window/downloads.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "window/download_path.h"

namespace dw {

namespace {

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const auto folder = download_folder();
  // The error_code overload reports through `ec` instead of throwing, so no filesystem exception
  // unwinds through the C code that emits the signal.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const auto path = free_download_path(folder, safe_download_name(suggested ? suggested : ""));
  // A file made in between is never replaced: WebKit then fails the download instead.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, path.c_str());
  return TRUE;
}

constexpr const char* kFailure = "dw-failure";

// `event` is pasted in unescaped, so it must be a plain literal, as both callers pass. `detail`
// goes through dump(), which quotes it; bytes that are not UTF-8 are replaced there instead of
// throwing.
void tell_page(WebKitWebView* view, const std::string& event, const nlohmann::json& detail) {
  const std::string script = "window.dispatchEvent(new CustomEvent('" + event + "', { detail: " +
                             detail.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + " }));";
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// WebKit ends a failed download with "failed" and then "finished": the page hears of it once, as a failure.
void on_finished(WebKitDownload* download, gpointer) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  const char* destination = webkit_download_get_destination(download);
  const auto* failure = static_cast<const std::string*>(g_object_get_data(G_OBJECT(download), kFailure));
  if (!view) return;
  if (failure) {
    tell_page(view, "dw-save-failed", *failure);
  } else if (destination) {
    tell_page(view, "dw-saved", std::string(destination));
  }
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  const std::string reason = error ? error->message : "failed";
  std::fprintf(stderr, "download: %s\n", reason.c_str());
  // The download owns this copy and deletes it with itself.
  g_object_set_data_full(G_OBJECT(download), kFailure, new std::string(reason),
                         [](gpointer text) { delete static_cast<std::string*>(text); });
}

void on_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
}

}  // namespace

// The signal belongs to the context, not the view: a second call for the same context would
// connect the handlers twice.
void save_downloads(WebKitWebView* view) {
  g_signal_connect(webkit_web_view_get_context(view), "download-started", G_CALLBACK(on_started), nullptr);
}

}  // namespace dw
