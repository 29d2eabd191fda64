/*
 * Lists the running measurements under one mutex, so that threads can cancel, re-route or wait for
 * them. An Entry adds its run and route to the list when built and removes them when destroyed,
 * which makes an empty list mean that the measurements have wound up. Runs and routes are shared,
 * so cancel can go on using a run after its Entry is gone.
 */
#include "running_measurements.h"

#include <glib.h>

#include <vector>

namespace dw {

void ProgressRoute::send(const std::string& line) {
  ChannelSend send;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock but called outside it, so a slow receiver does not block redirect. A
    // line already past this copy may still reach the old page.
    send = send_;
  }
  send(line);
}

void ProgressRoute::redirect(ChannelSend send) {
  std::lock_guard lock(mutex_);
  send_ = std::move(send);
  followed_ = true;
}

bool ProgressRoute::followed() const {
  std::lock_guard lock(mutex_);
  return followed_;
}

RunningMeasurements::Entry::Entry(RunningMeasurements& owner, const ChannelId& channel, ChannelSend send,
                                  std::string target)
    : owner_(owner), run_(std::make_shared<MeasureRun>()), route_(std::make_shared<ProgressRoute>(std::move(send))) {
  std::lock_guard lock(owner_.mutex_);
  owner_.runs_.emplace(channel, Running{run_, route_, std::move(target), ++owner_.started_});
}

RunningMeasurements::Entry::~Entry() {
  std::lock_guard lock(owner_.mutex_);
  // Followed by a new page, it is listed under that page's channel.
  for (auto it = owner_.runs_.begin(); it != owner_.runs_.end(); ++it) {
    if (it->second.run == run_) {
      owner_.runs_.erase(it);
      break;
    }
  }
  // Signalled after the erase because end_all waits for the list to be empty.
  owner_.ended_.notify_all();
}

std::optional<std::string> RunningMeasurements::follow(const ChannelId& channel, ChannelSend send) {
  std::lock_guard lock(mutex_);
  auto latest = runs_.end();
  for (auto it = runs_.begin(); it != runs_.end(); ++it) {
    if (latest == runs_.end() || it->second.order > latest->second.order) latest = it;
  }
  if (latest == runs_.end()) return std::nullopt;
  // A multimap key cannot be changed in place, so the entry is taken out and inserted again, all
  // under one lock: a cancel finds it under the old channel or the new one.
  Running running = latest->second;
  runs_.erase(latest);
  running.route->redirect(std::move(send));
  std::string target = running.target;
  runs_.emplace(channel, std::move(running));
  return target;
}

void RunningMeasurements::cancel(const ChannelId& channel, std::chrono::seconds patience) {
  std::vector<std::shared_ptr<MeasureRun>> found;
  {
    std::lock_guard lock(mutex_);
    auto [first, last] = runs_.equal_range(channel);
    for (auto it = first; it != last; ++it) found.push_back(it->second.run);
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
  for (auto& [channel, running] : runs_) running.run->cancel();
  // The wait releases the mutex, without which no Entry could leave the list. With a patience of 2
  // s, the two waits take about 4 s at most.
  if (ended_.wait_for(lock, patience, [this] { return runs_.empty(); })) return;
  for (auto& [channel, running] : runs_) running.run->kill();
  ended_.wait_for(lock, patience, [this] { return runs_.empty(); });
}

}  // namespace dw
