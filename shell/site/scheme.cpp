/*
 * Answers WebKit's requests for the custom scheme from the embedded site. Each request is checked
 * for its host, resolved to a site path and looked up; a failure at any of these steps gives the
 * same 404. Both outcomes go through finish, which builds the headers and hands the stream to
 * WebKit.
 */
#include "site/scheme.h"

#include <libsoup/soup.h>

#include <string>

#include "settings.h"

namespace dw {

namespace {

// Every answer names its type, and the page may not second-guess it.
void finish(WebKitURISchemeRequest* request, GInputStream* stream, gint64 size, int status, const char* reason,
            const std::string& type, const std::string& policy) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (!policy.empty()) soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  // The request keeps its own reference to the response, so this one is dropped here.
  g_object_unref(response);
}

void finish_not_found(WebKitURISchemeRequest* request) {
  // Static because the memory stream does not copy the bytes and may be read after this function
  // returns.
  static const char kBody[] = "Not found";
  GInputStream* stream = g_memory_input_stream_new_from_data(kBody, sizeof kBody - 1, nullptr);
  finish(request, stream, sizeof kBody - 1, 404, "Not Found", "text/plain; charset=utf-8", "");
  g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& site = *static_cast<const EmbeddedSite*>(data);
  // The encoded flag keeps percent escapes in the path, leaving the single decoding to
  // resolve_route. Otherwise "%2F" would arrive as a plain slash and escape its check.
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  const bool our_host = uri && g_strcmp0(g_uri_get_host(uri), settings::kHost) == 0;
  // Copied into a string because the URI that owns the path is released next.
  const std::string raw_path = uri ? g_uri_get_path(uri) : "";
  if (uri) g_uri_unref(uri);

  const auto route = our_host ? resolve_route(raw_path, [&](const std::string& p) { return site.has_file(p); })
                              : std::nullopt;
  BytesPtr bytes = route ? site.file(*route) : nullptr;
  if (!bytes) return finish_not_found(request);

  // The stream holds its own reference to the bytes, so they outlive the local pointer.
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes.get());
  const std::string type = content_type_for(*route);
  // Only HTML answers carry a policy; an empty string makes finish leave the header out.
  const std::string policy =
      type.starts_with("text/html") ? content_security_policy(site.script_hashes(*route)) : std::string();
  finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes.get())), 200, "OK", type, policy);
  g_object_unref(stream);
}

}  // namespace

void register_site_scheme(WebKitWebContext* context, const EmbeddedSite& site) {
  // WebKit keeps this bare pointer for later requests, so the site must outlive them. The cast
  // only fits the C signature: serve reads it as const again.
  webkit_web_context_register_uri_scheme(context, settings::kScheme, serve, const_cast<EmbeddedSite*>(&site),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, settings::kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, settings::kScheme);
}

}  // namespace dw
