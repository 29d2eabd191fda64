// A real HTTP server on 127.0.0.1 for the tests (libsoup's server on a thread of its own).
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bytes.h"

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _GHashTable GHashTable;

namespace dw::testing {

class LoopbackServer {
 public:
  // With `tls_pem` (a file holding a certificate and its key) it speaks HTTPS.
  explicit LoopbackServer(const std::string& tls_pem = "");
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string url(const std::string& path) const;

  // Answers GET `path` with `status` and `body`. Paths not set up answer 404.
  void serve(const std::string& path, const std::string& body, unsigned status = 200);
  void serve(const std::string& path, const Bytes& body, unsigned status = 200);
  // The same, in chunks, without announcing the body's length.
  void serve_unannounced(const std::string& path, const Bytes& body);
  // Sends the status line, the headers and the first part of a long body, then nothing more.
  void stall(const std::string& path);
  // Announces a long body and sends one byte of it every `every_ms`, for as long as the client listens.
  void drip(const std::string& path, unsigned every_ms);
  // Answers `status` with a Location header of `location`.
  void redirect(const std::string& path, const std::string& location, unsigned status = 302);
  // Holds every request for `path` unanswered until release(), which answers it with `body`.
  void hold(const std::string& path, const Bytes& body);
  void release(const std::string& path);
  // Forgets every path set up so far: they answer 404 again.
  void clear();
  // Waits until a request for `path` is being held.
  void wait_for_held(const std::string& path);

  int requests(const std::string& path) const;

 private:
  enum class Kind { Serve, Unannounced, Stall, Drip, Redirect, Hold };
  struct Route {
    Kind kind = Kind::Serve;
    unsigned status = 200;
    Bytes body;  // for a redirect, the location; for a drip, nothing
    unsigned every_ms = 0;
  };
  void start_drip(SoupServerMessage* message, unsigned every_ms);

  void run(const std::string& tls_pem);
  static void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, void* self);
  void answer(SoupServerMessage* message, const std::string& path);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> counts_;
  std::map<std::string, std::vector<SoupServerMessage*>> held_;
  std::vector<unsigned> drips_;  // their timer sources, on the server's thread only
  unsigned port_ = 0;
  std::string scheme_ = "http";
  bool started_ = false;

  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
};

}  // namespace dw::testing
