// A wall-clock limit on a blocking fetch: once it passes, the fetch's cancellable is cancelled.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace dw {

class FetchDeadline {
 public:
  explicit FetchDeadline(std::chrono::seconds after);
  ~FetchDeadline();
  FetchDeadline(const FetchDeadline&) = delete;
  FetchDeadline& operator=(const FetchDeadline&) = delete;

  GCancellable* cancellable() const { return cancellable_; }
  bool passed() const { return g_cancellable_is_cancelled(cancellable_); }

 private:
  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool ended_early_ = false;
  std::thread watch_;
};

}  // namespace dw
