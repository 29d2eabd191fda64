/*
 * Downloads one URL into memory with libsoup and reports a failure as text in `error`. http_fetch
 * sets up the session and the deadline, then send_following walks the redirects by hand and
 * returns the first answer that leads nowhere further, its body still unread. http_fetch checks
 * the status and the declared length before it reads the body chunk by chunk. The deadline's
 * cancellable goes into both the sends and the reads, so one clock covers redirects and body
 * together. A failure part way discards what was already read.
 */
#include "http_fetch.h"

#include <libsoup/soup.h>

#include <memory>

#include "fetch_deadline.h"
#include "update/build_settings.h"

namespace dw {

namespace {

constexpr int kMaxRedirects = 5;

// unique_ptr skips its deleter for a null pointer, so g_object_unref is never given one.
template <class T>
struct GObjectFree {
  void operator()(T* object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectFree<T>>;

// The message stays with the stream because its status and headers are read after the send has
// returned.
struct Answer {
  GObjectPtr<SoupMessage> message;
  GObjectPtr<GInputStream> body;
};

// Where a redirect leads, when it is to https; else nothing, with `error` set.
std::optional<std::string> redirect_target(SoupMessage* message, const std::string& url, std::string& error) {
  const char* location = soup_message_headers_get_one(soup_message_get_response_headers(message), "Location");
  GUri* next = location ? g_uri_parse_relative(soup_message_get_uri(message), location, GUriFlags(SOUP_HTTP_URI_FLAGS), nullptr)
                        : nullptr;
  std::optional<std::string> target;
  // Only https onward: a signed package would survive plain http, but what asks for it must not be steered.
  if (next && g_strcmp0(g_uri_get_scheme(next), "https") == 0) {
    gchar* text = g_uri_to_string(next);
    target = text;
    g_free(text);
  } else {
    error = url + ": the site sent it on to " + (location ? location : "nowhere") + ", which is not an https address";
  }
  if (next) g_uri_unref(next);
  return target;
}

// Sends GET, following redirects to https addresses only; nothing on failure, with `error` set.
std::optional<Answer> send_following(SoupSession* session, const std::string& url, GCancellable* cancellable,
                                     std::string& error) {
  std::string current = url;
  for (int hop = 0;; ++hop) {
    Answer answer{GObjectPtr<SoupMessage>(soup_message_new(SOUP_METHOD_GET, current.c_str())), nullptr};
    if (!answer.message) {
      error = current + " is not a web address";
      return std::nullopt;
    }
    // Without this flag libsoup would follow redirects itself, and redirect_target could not check
    // where they lead.
    soup_message_add_flags(answer.message.get(), SOUP_MESSAGE_NO_REDIRECT);
    GError* failure = nullptr;
    answer.body.reset(soup_session_send(session, answer.message.get(), cancellable, &failure));
    if (!answer.body) {
      error = url + ": " + (failure ? failure->message : "no answer");
      g_clear_error(&failure);
      return std::nullopt;
    }
    // A 3xx answer without a Location, such as 304, counts as final here; http_fetch then refuses
    // it by its status.
    if (!SOUP_STATUS_IS_REDIRECTION(soup_message_get_status(answer.message.get())) ||
        !soup_message_headers_get_one(soup_message_get_response_headers(answer.message.get()), "Location")) {
      return answer;
    }
    // Hops 0 to 5 each send one request, so five redirects are followed and a sixth is an error.
    if (hop == kMaxRedirects) {
      error = url + ": the site sent it on more than " + std::to_string(kMaxRedirects) + " times";
      return std::nullopt;
    }
    auto next = redirect_target(answer.message.get(), url, error);
    if (!next) return std::nullopt;
    current = *next;
  }
}

}  // namespace

std::optional<Bytes> http_fetch(const std::string& url, const FetchLimits& limits, std::string& error) {
  const std::string agent = std::string("Driftwork/") + update_build::kVersion;
  // A session per fetch: it lives on this thread only, and no connection outlives the fetch.
  GObjectPtr<SoupSession> session(SOUP_SESSION(g_object_new(SOUP_TYPE_SESSION, "timeout", limits.timeout_seconds,
                                                            "user-agent", agent.c_str(), nullptr)));
  // Declared before `answer`, so it is destroyed after the body stream that is read with its
  // cancellable.
  const FetchDeadline deadline{std::chrono::seconds(limits.deadline_seconds)};
  const std::string too_slow = url + ": no whole answer within " + std::to_string(limits.deadline_seconds) + " s";
  auto answer = send_following(session.get(), url, deadline.cancellable(), error);
  if (!answer) {
    // A cancelled send fails like any other, so once the deadline has passed the time limit is
    // reported instead.
    if (deadline.passed()) error = too_slow;
    return std::nullopt;
  }
  SoupMessage* message = answer->message.get();
  const unsigned status = soup_message_get_status(message);
  if (status < 200 || status > 299) {
    const char* reason = soup_message_get_reason_phrase(message);
    error = url + ": the site answered " + std::to_string(status) + (reason && *reason ? std::string(" ") + reason : "");
    return std::nullopt;
  }
  const std::string too_long = url + ": the site sent more than " + std::to_string(limits.max_bytes) + " bytes";
  const goffset declared = soup_message_headers_get_content_length(soup_message_get_response_headers(message));
  // An undeclared length reads as 0 and passes; the count in the read loop holds the limit in that
  // case.
  if (declared > 0 && static_cast<std::uint64_t>(declared) > limits.max_bytes) {
    error = too_long;
    return std::nullopt;
  }
  Bytes out;
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    GError* failure = nullptr;
    const gssize n = g_input_stream_read(answer->body.get(), chunk, sizeof chunk, deadline.cancellable(), &failure);
    if (n < 0) {
      error = deadline.passed() ? too_slow : url + ": " + (failure ? failure->message : "the answer broke off");
      g_clear_error(&failure);
      return std::nullopt;
    }
    if (n == 0) break;
    // Checked before the insert, so `out` never exceeds max_bytes; a body of exactly that size is
    // accepted.
    if (out.size() + static_cast<std::size_t>(n) > limits.max_bytes) {
      error = too_long;
      return std::nullopt;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  return out;
}

}  // namespace dw
