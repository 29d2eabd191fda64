/*
 * Prints progress and notes as single lines on standard output, flushing each so that a reader on
 * a pipe sees it at once.
 */
#include "progress.h"

namespace dw {

namespace {
constexpr auto kInterval = std::chrono::milliseconds(200);
}

Stage::Stage(int number, int stages, std::string word, size_t total)
    : number_(number), stages_(stages), word_(std::move(word)), total_(total),
      last_(std::chrono::steady_clock::now()) {
  print(0);
}

void Stage::advance(size_t by) {
  size_t done = done_.fetch_add(by) + by;
  auto now = std::chrono::steady_clock::now();
  // A worker that finds the lock taken skips its line instead of waiting; its count is already
  // added. The line for the full total is left to finish().
  std::unique_lock<std::mutex> guard(lock_, std::try_to_lock);
  if (!guard.owns_lock() || now - last_ < kInterval || done >= total_) return;
  last_ = now;
  print(done);
}

void Stage::reach(size_t done) {
  size_t was = done_.load();
  while (was < done && !done_.compare_exchange_weak(was, done)) {
  }
  // A failed exchange reloads `was`, so it ends below `done` only in the thread that raised the
  // counter; advance(0) then adds nothing and just prints if a line is due.
  if (was < done) advance(0);
}

void Stage::update(size_t done, size_t total) {
  total_ = total;
  done_ = done;
  auto now = std::chrono::steady_clock::now();
  if (now - last_ < kInterval) return;
  std::lock_guard<std::mutex> guard(lock_);
  last_ = now;
  print(done);
}

void Stage::finish() {
  std::lock_guard<std::mutex> guard(lock_);
  size_t total = total_;
  print(total);
}

void Stage::print(size_t done) {
  std::printf("[%d/%d] %s %zu/%zu\n", number_, stages_, word_.c_str(), done, total_.load());
  std::fflush(stdout);
}

void window_note(const std::string& text) {
  std::printf("[window] %s\n", text.c_str());
  std::fflush(stdout);
}

void progress_note(const std::string& text) {
  std::printf("[note] %s\n", text.c_str());
  std::fflush(stdout);
}

}  // namespace dw
