#include "bridge/main_queue.h"

#include <glib.h>

namespace dw {

void MainQueue::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(work));
  if (!scheduled_) {
    scheduled_ = true;
    // Always deferred, even from the main thread, so nothing overtakes what is already queued.
    g_idle_add_full(G_PRIORITY_DEFAULT, flush, this, nullptr);
  }
}

int MainQueue::flush(void* self) {
  auto& queue = *static_cast<MainQueue*>(self);
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(queue.mutex_);
      if (queue.pending_.empty()) {
        queue.scheduled_ = false;
        return G_SOURCE_REMOVE;
      }
      work = std::move(queue.pending_.front());
      queue.pending_.pop_front();
    }
    work();
  }
}

}  // namespace dw
