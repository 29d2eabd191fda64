/*
 * Cancels a GCancellable from a watching thread once the time is up, unless the destructor wakes
 * that thread first and joins it before releasing the object.
 */
#include "fetch_deadline.h"

namespace dw {

FetchDeadline::FetchDeadline(std::chrono::seconds after) : cancellable_(g_cancellable_new()) {
  watch_ = std::thread([this, after] {
    std::unique_lock lock(mutex_);
    if (!ended_.wait_for(lock, after, [this] { return ended_early_; })) g_cancellable_cancel(cancellable_);
  });
}

FetchDeadline::~FetchDeadline() {
  {
    std::lock_guard lock(mutex_);
    ended_early_ = true;
  }
  ended_.notify_all();
  watch_.join();
  g_object_unref(cancellable_);
}

}  // namespace dw
