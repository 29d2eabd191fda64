#include "loopback_server.h"

#include <libsoup/soup.h>

#include <functional>
#include <stdexcept>

namespace dw::testing {

namespace {

// Runs `fn` on the server's thread and waits for it.
void run_on(GMainContext* context, std::function<void()> fn) {
  // Lives on the caller's stack, which is sound because run_on doesn't return before `done` is
  // set.
  struct Call {
    std::function<void()> fn;
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
  } call{std::move(fn)};
  g_main_context_invoke(
      context,
      [](gpointer data) -> gboolean {
        auto* c = static_cast<Call*>(data);
        c->fn();
        // Notifying under the lock keeps the waiter from returning and destroying the Call while
        // notify_all still uses it.
        std::lock_guard lock(c->mutex);
        c->done = true;
        c->done_changed.notify_all();
        return G_SOURCE_REMOVE;
      },
      &call);
  std::unique_lock lock(call.mutex);
  call.done_changed.wait(lock, [&] { return call.done; });
}

// SOUP_MEMORY_COPY lets the caller's bytes go as soon as this returns.
void set_body(SoupServerMessage* message, unsigned status, const Bytes& body) {
  soup_server_message_set_status(message, status, nullptr);
  soup_server_message_set_response(message, "application/octet-stream", SOUP_MEMORY_COPY,
                                   reinterpret_cast<const char*>(body.data()), body.size());
}

}  // namespace

LoopbackServer::LoopbackServer(const std::string& tls_pem) {
  if (!tls_pem.empty()) scheme_ = "https";
  thread_ = std::thread([this, tls_pem] { run(tls_pem); });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return started_; });
  // Port 0 means that nothing listens. The lock is dropped before the join because run() takes the
  // mutex again while cleaning up, and the join is needed because destroying a joinable
  // std::thread ends the program.
  if (port_ == 0) {
    lock.unlock();
    thread_.join();
    throw std::runtime_error("the loopback server could not listen");
  }
}

LoopbackServer::~LoopbackServer() {
  // The quit is queued on the server's context, so it takes effect even if g_main_loop_run has not
  // begun yet.
  run_on(context_, [this] { g_main_loop_quit(loop_); });
  thread_.join();
}

void LoopbackServer::run(const std::string& tls_pem) {
  context_ = g_main_context_new();
  // Made the thread's default before the server exists, so that libsoup attaches its sources to
  // this context and not to the global one.
  g_main_context_push_thread_default(context_);
  loop_ = g_main_loop_new(context_, FALSE);
  GError* error = nullptr;
  GTlsCertificate* certificate = tls_pem.empty() ? nullptr : g_tls_certificate_new_from_file(tls_pem.c_str(), &error);
  SoupServer* server = soup_server_new("tls-certificate", certificate, nullptr);
  if (certificate) g_object_unref(certificate);
  soup_server_add_handler(server, nullptr, &LoopbackServer::on_request, this, nullptr);
  unsigned port = 0;
  const auto options = static_cast<SoupServerListenOptions>(SOUP_SERVER_LISTEN_IPV4_ONLY |
                                                            (tls_pem.empty() ? 0 : SOUP_SERVER_LISTEN_HTTPS));
  // Port 0 asks the system for a free port, which is then read back from the server's URI. A
  // certificate that failed to load skips listening and leaves `port` at 0.
  if ((tls_pem.empty() || certificate) && soup_server_listen_local(server, 0, options, &error)) {
    GSList* uris = soup_server_get_uris(server);
    port = static_cast<unsigned>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  g_clear_error(&error);
  {
    // port_ is set together with started_ under the lock, so the waiting constructor sees the
    // final port.
    std::lock_guard lock(mutex_);
    port_ = port;
    started_ = true;
  }
  changed_.notify_all();
  // Without a port the loop is skipped and the cleanup below runs at once, which lets the
  // constructor's join finish.
  if (port != 0) g_main_loop_run(loop_);

  {
    std::lock_guard lock(mutex_);
    for (auto& [path, messages] : held_) {
      for (auto* message : messages) g_object_unref(message);
    }
    held_.clear();
  }
  // Destroying a source runs its destroy callback, which frees the Drip and its message reference.
  // A drip that has ended by itself is no longer found by id.
  for (const unsigned id : drips_) {
    if (GSource* source = g_main_context_find_source_by_id(context_, id)) g_source_destroy(source);
  }
  soup_server_disconnect(server);
  g_object_unref(server);
  g_main_loop_unref(loop_);
  g_main_context_pop_thread_default(context_);
  // Let the closed connections finish on this context before it goes.
  while (g_main_context_iteration(context_, FALSE)) {
  }
  g_main_context_unref(context_);
}

std::string LoopbackServer::url(const std::string& path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::serve(const std::string& path, const std::string& body, unsigned status) {
  serve(path, Bytes(body.begin(), body.end()), status);
}

// A later call for the same path replaces its route, whatever kind it was.
void LoopbackServer::serve(const std::string& path, const Bytes& body, unsigned status) {
  std::lock_guard lock(mutex_);
  routes_[path] = Route{Kind::Serve, status, body};
}

void LoopbackServer::serve_unannounced(const std::string& path, const Bytes& body) {
  std::lock_guard lock(mutex_);
  routes_[path] = Route{Kind::Unannounced, 200, body};
}

void LoopbackServer::stall(const std::string& path) {
  std::lock_guard lock(mutex_);
  routes_[path] = Route{Kind::Stall, 200, Bytes(4096, 'x')};
}

void LoopbackServer::drip(const std::string& path, unsigned every_ms) {
  std::lock_guard lock(mutex_);
  routes_[path] = Route{Kind::Drip, 200, {}, every_ms};
}

// The Location text travels in the route's body field, and answer() turns it back into a string.
void LoopbackServer::redirect(const std::string& path, const std::string& location, unsigned status) {
  std::lock_guard lock(mutex_);
  routes_[path] = Route{Kind::Redirect, status, Bytes(location.begin(), location.end())};
}

void LoopbackServer::start_drip(SoupServerMessage* message, unsigned every_ms) {
  soup_server_message_set_status(message, 200, nullptr);
  // Announces 100 MiB, so at one byte per tick the client keeps waiting for the rest.
  soup_message_headers_set_content_length(soup_server_message_get_response_headers(message), 100 * 1024 * 1024);
  struct Drip {
    SoupServerMessage* message;
    bool finished = false;
  };
  // Holds its own message reference, since the timer may fire after the server has let go of the
  // message.
  auto* drip = new Drip{SOUP_SERVER_MESSAGE(g_object_ref(message))};
  g_signal_connect(message, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer d) {
                     static_cast<Drip*>(d)->finished = true;
                   }), drip);
  GSource* source = g_timeout_source_new(every_ms);
  g_source_set_callback(
      source,
      [](gpointer d) -> gboolean {
        auto* drip = static_cast<Drip*>(d);
        // Removing the source leads to the destroy callback below, so a finished drip frees itself
        // at its next tick.
        if (drip->finished) return G_SOURCE_REMOVE;
        soup_message_body_append(soup_server_message_get_response_body(drip->message), SOUP_MEMORY_COPY, "x", 1);
        // The server pauses a message when it runs out of body to send, so each new byte needs an
        // unpause to go out.
        soup_server_message_unpause(drip->message);
        return G_SOURCE_CONTINUE;
      },
      drip,
      [](gpointer d) {
        auto* drip = static_cast<Drip*>(d);
        // The message may outlive the Drip, so the "finished" handler has to go first or it would
        // write to freed memory.
        g_signal_handlers_disconnect_matched(drip->message, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, drip);
        g_object_unref(drip->message);
        delete drip;
      });
  drips_.push_back(g_source_attach(source, context_));
  // The context keeps its own reference to the attached source.
  g_source_unref(source);
}

void LoopbackServer::hold(const std::string& path, const Bytes& body) {
  std::lock_guard lock(mutex_);
  routes_[path] = Route{Kind::Hold, 200, body};
}

void LoopbackServer::release(const std::string& path) {
  // Runs on the server's thread, where the paused messages are handled, and returns once they have
  // been given their answers.
  run_on(context_, [this, path] {
    std::vector<SoupServerMessage*> messages;
    Bytes body;
    {
      std::lock_guard lock(mutex_);
      // Taking the held messages and switching the route to Serve under one lock means a request
      // is either answered here or served directly by answer().
      messages.swap(held_[path]);
      routes_[path].kind = Kind::Serve;
      body = routes_[path].body;
    }
    for (auto* message : messages) {
      set_body(message, 200, body);
      soup_server_message_unpause(message);
      // Gives back the reference that answer() took when it held the message.
      g_object_unref(message);
    }
  });
}

void LoopbackServer::clear() {
  // Only routes go; request counts and held messages stay as they were.
  std::lock_guard lock(mutex_);
  routes_.clear();
}

void LoopbackServer::wait_for_held(const std::string& path) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !held_[path].empty(); });
}

int LoopbackServer::requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

void LoopbackServer::on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, void* self) {
  static_cast<LoopbackServer*>(self)->answer(message, path);
}

void LoopbackServer::answer(SoupServerMessage* message, const std::string& path) {
  std::unique_lock lock(mutex_);
  // Counted before the lookup, so requests that end in 404 show up in requests() too.
  ++counts_[path];
  const auto it = routes_.find(path);
  if (it == routes_.end()) {
    lock.unlock();
    soup_server_message_set_status(message, 404, nullptr);
    return;
  }
  // Copied so that the lock can be released before libsoup is called, while another thread may
  // replace the route.
  const Route route = it->second;
  switch (route.kind) {
    case Kind::Serve:
      lock.unlock();
      set_body(message, route.status, route.body);
      return;
    case Kind::Unannounced: {
      lock.unlock();
      soup_server_message_set_status(message, route.status, nullptr);
      // Chunked encoding sends no Content-Length, so the client learns the size only by reading.
      soup_message_headers_set_encoding(soup_server_message_get_response_headers(message), SOUP_ENCODING_CHUNKED);
      SoupMessageBody* body = soup_server_message_get_response_body(message);
      soup_message_body_append(body, SOUP_MEMORY_COPY, route.body.data(), route.body.size());
      soup_message_body_complete(body);
      return;
    }
    case Kind::Stall: {
      lock.unlock();
      soup_server_message_set_status(message, 200, nullptr);
      SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
      soup_message_headers_set_content_length(headers, 100 * 1024 * 1024);
      // The body is never completed, so the server sends this part and then waits.
      soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY,
                               route.body.data(), route.body.size());
      return;
    }
    case Kind::Drip:
      lock.unlock();
      start_drip(message, route.every_ms);
      return;
    case Kind::Redirect: {
      lock.unlock();
      soup_server_message_set_status(message, route.status, nullptr);
      const std::string location(route.body.begin(), route.body.end());
      soup_message_headers_replace(soup_server_message_get_response_headers(message), "Location", location.c_str());
      return;
    }
    case Kind::Hold:
      // The extra reference keeps the message alive until release() or the shutdown in run() drops
      // it.
      held_[path].push_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
      lock.unlock();
      // A thread in wait_for_held may wake before the pause below, but the work of release() is
      // queued on this thread and can't run until this handler has returned.
      changed_.notify_all();
      soup_server_message_pause(message);
      return;
  }
}

}  // namespace dw::testing
