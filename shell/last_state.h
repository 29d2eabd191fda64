// `Last`: the measurement this run is showing, shared by the UI thread and worker threads.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace dw {

struct LastRecord {
  std::filesystem::path folder;  // {library}/{key}
  std::filesystem::path report;  // {folder}/measurement.html
  std::string save_name;         // driftwork-{tail}.html
};

class LastState {
 public:
  std::optional<LastRecord> get() const {
    std::lock_guard lock(mutex_);
    return record_;
  }
  void set(LastRecord record) {
    std::lock_guard lock(mutex_);
    record_ = std::move(record);
  }
  // Runs fn(std::optional<LastRecord>&) under the lock; for removals that must hold it while deleting.
  template <class Fn>
  auto with_lock(Fn&& fn) {
    std::lock_guard lock(mutex_);
    return fn(record_);
  }

 private:
  mutable std::mutex mutex_;
  std::optional<LastRecord> record_;
};

}  // namespace dw
