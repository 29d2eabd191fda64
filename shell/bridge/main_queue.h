// Runs work on the main thread in the order it was posted, from whichever thread posts it. Channel
// messages and replies share this one queue, so a page sees a command's messages before its answer.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace dw {

class MainQueue {
 public:
  MainQueue() = default;
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  void post(std::function<void()> work);

 private:
  static int flush(void* self);

  std::mutex mutex_;
  std::deque<std::function<void()>> pending_;
  bool scheduled_ = false;
};

}  // namespace dw
