// One running measurement as the rest of the program sees it: something that can be cancelled from
// any thread, and whose engine's process group is ended with it.
#pragma once

#include <sys/types.h>

#include <mutex>

namespace dw {

class MeasureRun {
 public:
  // Asks the engine's whole process group to stop (SIGTERM) and makes the measurement end "Cancelled.",
  // unless it is already being kept.
  void cancel();
  // Ends the engine's whole process group at once (SIGKILL), for an engine that does not stop when asked.
  void kill();
  bool cancelled() const;

  // The runner's side. The engine leads its own process group `group`; false when the measurement was
  // cancelled before, and the group is then stopped at once.
  bool engine_started(pid_t group);
  // The engine has exited but is not reaped yet, so its group id is still its own: whatever it left
  // running in the group is ended now, and cancelling signals nothing from here on.
  void engine_exited();
  // True when the result may be kept; from then on a cancel changes nothing.
  bool begin_keeping();

 private:
  void signal_group(int signal);

  mutable std::mutex mutex_;
  bool cancelled_ = false;
  bool keeping_ = false;
  pid_t group_ = -1;
};

}  // namespace dw
