// Runs a task for every index on all cores; indexes are handed out one at a time so that
// uneven tasks (one huge commit, one huge file) do not hold up the rest.
#pragma once
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace dw {

// The cores this process may run on (taskset, cpusets), which can be fewer than the machine has.
inline unsigned worker_count() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
  return std::max(1u, std::thread::hardware_concurrency());
}

// task(index, worker) with worker in [0, workers); the first exception stops the run and is rethrown.
template <typename Task>
void parallel_for(size_t count, unsigned workers, Task&& task) {
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex error_lock;
  auto run = [&](unsigned worker) {
    for (;;) {
      size_t i = next.fetch_add(1);
      if (i >= count || failed) return;
      try {
        task(i, worker);
      } catch (...) {
        std::lock_guard<std::mutex> guard(error_lock);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  };
  workers = std::max(1u, std::min<unsigned>(workers, static_cast<unsigned>(std::max<size_t>(count, 1))));
  std::vector<std::thread> threads;
  for (unsigned w = 1; w < workers; ++w) threads.emplace_back(run, w);
  run(0);
  for (auto& t : threads) t.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace dw
