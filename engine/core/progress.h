// Stage lines on standard output: "[s/N] word done/total", often enough for a moving bar,
// rarely enough to cost nothing.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace dw {

class Stage {
 public:
  Stage(int number, int stages, std::string word, size_t total);
  void advance(size_t by = 1);  // thread-safe
  void reach(size_t done);      // thread-safe; counts never go back
  void update(size_t done, size_t total);  // for a total that grows as the work goes; one thread only
  void finish();

 private:
  void print(size_t done);
  int number_, stages_;
  std::string word_;
  std::atomic<size_t> total_;
  std::atomic<size_t> done_{0};
  std::mutex lock_;
  std::chrono::steady_clock::time_point last_;
};

void progress_note(const std::string& text);  // a free-form "[note] ..." log line
void window_note(const std::string& text);    // "[window] ...": which commits are measured

}  // namespace dw
