/*
 * Guards the cancel flag, the keeping flag and the engine's group id with one mutex, so cancelling
 * and keeping cannot both win. signal_group expects its caller to hold that mutex.
 */
#include "measure_run.h"

#include <signal.h>

namespace dw {

void MeasureRun::signal_group(int signal) {
  // The test matters because killpg with 0 would signal this program's own group.
  if (group_ > 0) killpg(group_, signal);
}

void MeasureRun::cancel() {
  std::lock_guard lock(mutex_);
  if (keeping_) return;
  cancelled_ = true;
  signal_group(SIGTERM);
}

void MeasureRun::kill() {
  std::lock_guard lock(mutex_);
  signal_group(SIGKILL);
}

bool MeasureRun::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

bool MeasureRun::engine_started(pid_t group) {
  std::lock_guard lock(mutex_);
  group_ = group;
  if (cancelled_) signal_group(SIGTERM);
  return !cancelled_;
}

void MeasureRun::engine_exited() {
  std::lock_guard lock(mutex_);
  signal_group(SIGKILL);
  group_ = -1;
}

bool MeasureRun::begin_keeping() {
  std::lock_guard lock(mutex_);
  if (cancelled_) return false;
  keeping_ = true;
  return true;
}

}  // namespace dw
