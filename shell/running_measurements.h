// The measurements running in this program, by the channel the page gave each, so that the page can
// cancel one, a new page can follow one a page before it started, and the program can end them all
// when its window closes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bridge/command.h"
#include "measure/measure_run.h"

namespace dw {

// Where a measurement's progress lines go: the channel of the page that started it, or of the page
// that follows it since.
// The last line a followed measurement sends: it was kept (and is the current one), or why it failed.
inline constexpr const char* kFollowedDone = "[kept]";
inline constexpr const char* kFollowedFailed = "[failed] ";

class ProgressRoute {
 public:
  explicit ProgressRoute(ChannelSend send) : send_(std::move(send)) {}
  void send(const std::string& line);
  void redirect(ChannelSend send);
  bool followed() const;

 private:
  mutable std::mutex mutex_;
  ChannelSend send_;
  bool followed_ = false;
};

class RunningMeasurements {
 public:
  // Keeps a measurement listed while it lives.
  class Entry {
   public:
    Entry(RunningMeasurements& owner, const ChannelId& channel, ChannelSend send = [](const std::string&) {},
          std::string target = "");
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    MeasureRun& run() { return *run_; }
    ProgressRoute& route() { return *route_; }

   private:
    RunningMeasurements& owner_;
    std::shared_ptr<MeasureRun> run_;
    std::shared_ptr<ProgressRoute> route_;
  };

  // Cancels the measurements of this channel; a channel with none running is no error. An engine that
  // has not stopped `patience` later is ended outright (from the main loop).
  void cancel(const ChannelId& channel, std::chrono::seconds patience = std::chrono::seconds(5));

  // Hands the latest measurement started to `channel` of a new page: its progress goes there from now
  // on and a cancel on that channel ends it. Answers its target, or nothing when none runs.
  std::optional<std::string> follow(const ChannelId& channel, ChannelSend send);

  // Cancels every running measurement and waits until they have ended and cleared their work folders:
  // `patience` for the engines to stop when asked, then as long again after ending them outright.
  void end_all(std::chrono::milliseconds patience);

 private:
  struct Running {
    std::shared_ptr<MeasureRun> run;
    std::shared_ptr<ProgressRoute> route;
    std::string target;
    std::uint64_t order;
  };
  std::mutex mutex_;
  std::condition_variable ended_;
  std::multimap<ChannelId, Running> runs_;
  std::uint64_t started_ = 0;
};

}  // namespace dw
