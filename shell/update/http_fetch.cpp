/*
 * Fetches one URL into memory while keeping the size bounded. The status is checked first, then
 * the length the site declares, and then the body is read in chunks against a running total, so a
 * missing or wrong length cannot get past the limit. Failures end in an empty result with `error`
 * filled in, and no partial body is handed out.
 */
#include "http_fetch.h"

#include <libsoup/soup.h>

#include <memory>

#include "update/build_settings.h"

namespace dw {

namespace {

template <class T>
struct GObjectFree {
  void operator()(T* object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectFree<T>>;

}  // namespace

std::optional<Bytes> http_fetch(const std::string& url, const FetchLimits& limits, std::string& error) {
  const std::string agent = std::string("Driftwork/") + update_build::kVersion;
  // A session per fetch: it lives on this thread only, and no connection outlives the fetch.
  GObjectPtr<SoupSession> session(SOUP_SESSION(g_object_new(SOUP_TYPE_SESSION, "timeout", limits.timeout_seconds,
                                                            "user-agent", agent.c_str(), nullptr)));
  GObjectPtr<SoupMessage> message(soup_message_new(SOUP_METHOD_GET, url.c_str()));
  // libsoup gives null for a URL it cannot parse; sending needs a real message.
  if (!message) {
    error = url + " is not a web address";
    return std::nullopt;
  }
  GError* failure = nullptr;
  GObjectPtr<GInputStream> body(soup_session_send(session.get(), message.get(), nullptr, &failure));
  // Prefers GLib's own message and frees it; `otherwise` serves when no GError was set.
  auto failed = [&](const char* otherwise) {
    error = url + ": " + (failure ? failure->message : otherwise);
    g_clear_error(&failure);
    return std::nullopt;
  };
  if (!body) return failed("no answer");
  const unsigned status = soup_message_get_status(message.get());
  if (status < 200 || status > 299) {
    const char* reason = soup_message_get_reason_phrase(message.get());
    error = url + ": the site answered " + std::to_string(status) + (reason && *reason ? std::string(" ") + reason : "");
    return std::nullopt;
  }
  const std::string too_long = url + ": the site sent more than " + std::to_string(limits.max_bytes) + " bytes";
  const goffset declared = soup_message_headers_get_content_length(soup_message_get_response_headers(message.get()));
  // An undeclared length reads as 0 and passes on to the check in the loop.
  if (declared > 0 && static_cast<std::uint64_t>(declared) > limits.max_bytes) {
    error = too_long;
    return std::nullopt;
  }
  Bytes out;
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    const gssize n = g_input_stream_read(body.get(), chunk, sizeof chunk, nullptr, &failure);
    if (n < 0) return failed("the answer broke off");
    if (n == 0) break;
    // Tested before the append, so `out` never grows past the limit. With a limit of 100000, a
    // first read of 65536 is kept and a second of 40000 is refused, as 105536 is too many.
    if (out.size() + static_cast<std::size_t>(n) > limits.max_bytes) {
      error = too_long;
      return std::nullopt;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  return out;
}

}  // namespace dw
