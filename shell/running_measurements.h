// The measurements running in this program, by the channel the page gave each, so that the page can
// cancel one and the program can end them all when its window closes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "bridge/command.h"
#include "measure/measure_run.h"

namespace dw {

class RunningMeasurements {
 public:
  // Keeps a measurement listed while it lives.
  class Entry {
   public:
    Entry(RunningMeasurements& owner, const ChannelId& channel);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    MeasureRun& run() { return *run_; }

   private:
    RunningMeasurements& owner_;
    ChannelId channel_;
    std::shared_ptr<MeasureRun> run_;
  };

  // Cancels the measurements of this channel; a channel with none running is no error. An engine that
  // has not stopped `patience` later is ended outright (from the main loop).
  void cancel(const ChannelId& channel, std::chrono::seconds patience = std::chrono::seconds(5));

  // Cancels every running measurement and waits until they have ended and cleared their work folders:
  // `patience` for the engines to stop when asked, then as long again after ending them outright.
  void end_all(std::chrono::milliseconds patience);

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  std::multimap<ChannelId, std::shared_ptr<MeasureRun>> runs_;
};

}  // namespace dw
