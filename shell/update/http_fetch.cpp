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

struct BytesFree {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

}  // namespace

std::optional<Bytes> http_fetch(const std::string& url, const FetchLimits& limits, std::string& error) {
  const std::string agent = std::string("Driftwork/") + update_build::kVersion;
  // A session per fetch: it lives on this thread only, and no connection outlives the fetch.
  GObjectPtr<SoupSession> session(SOUP_SESSION(g_object_new(SOUP_TYPE_SESSION, "timeout", limits.timeout_seconds,
                                                            "user-agent", agent.c_str(), nullptr)));
  GObjectPtr<SoupMessage> message(soup_message_new(SOUP_METHOD_GET, url.c_str()));
  if (!message) {
    error = url + " is not a web address";
    return std::nullopt;
  }
  GError* failure = nullptr;
  std::unique_ptr<GBytes, BytesFree> body(soup_session_send_and_read(session.get(), message.get(), nullptr, &failure));
  if (!body) {
    error = url + ": " + (failure ? failure->message : "no answer");
    g_clear_error(&failure);
    return std::nullopt;
  }
  const unsigned status = soup_message_get_status(message.get());
  if (status < 200 || status > 299) {
    const char* reason = soup_message_get_reason_phrase(message.get());
    error = url + ": the site answered " + std::to_string(status) + (reason && *reason ? std::string(" ") + reason : "");
    return std::nullopt;
  }
  gsize size = 0;
  const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(body.get(), &size));
  return Bytes(data, data + size);
}

}  // namespace dw
