/*
 * Keeps a mutex-guarded multimap of running measurements, filled and emptied by the lifetime of
 * Entry objects. Cancelling only signals a run; its listing goes when its Entry is destroyed,
 * which also wakes end_all.
 */
#include "running_measurements.h"

#include <glib.h>

#include <vector>

namespace dw {

RunningMeasurements::Entry::Entry(RunningMeasurements& owner, const ChannelId& channel)
    : owner_(owner), channel_(channel), run_(std::make_shared<MeasureRun>()) {
  std::lock_guard lock(owner_.mutex_);
  owner_.runs_.emplace(channel_, run_);
}

// A channel may list several runs, so the one to erase is found by its pointer, not by the channel
// alone.
RunningMeasurements::Entry::~Entry() {
  std::lock_guard lock(owner_.mutex_);
  auto [first, last] = owner_.runs_.equal_range(channel_);
  for (auto it = first; it != last; ++it) {
    if (it->second == run_) {
      owner_.runs_.erase(it);
      break;
    }
  }
  owner_.ended_.notify_all();
}

void RunningMeasurements::cancel(const ChannelId& channel, std::chrono::seconds patience) {
  // Copies the pointers so that the runs are signalled without holding the mutex.
  std::vector<std::shared_ptr<MeasureRun>> found;
  {
    std::lock_guard lock(mutex_);
    auto [first, last] = runs_.equal_range(channel);
    for (auto it = first; it != last; ++it) found.push_back(it->second);
  }
  for (auto& run : found) {
    run->cancel();
    // Holds the run until then; ending a group that has already gone signals nothing.
    g_timeout_add_seconds_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(patience.count()),
        +[](gpointer data) {
          static_cast<std::shared_ptr<MeasureRun>*>(data)->get()->kill();
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<MeasureRun>(run), +[](gpointer data) { delete static_cast<std::shared_ptr<MeasureRun>*>(data); });
  }
}

void RunningMeasurements::end_all(std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  for (auto& [channel, run] : runs_) run->cancel();
  // Waiting releases the mutex, which lets Entry destructors erase their runs. With a patience of
  // 2 s, the two waits take about 4 s at most.
  if (ended_.wait_for(lock, patience, [this] { return runs_.empty(); })) return;
  for (auto& [channel, run] : runs_) run->kill();
  ended_.wait_for(lock, patience, [this] { return runs_.empty(); });
}

}  // namespace dw
