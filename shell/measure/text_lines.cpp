/*
 * Turns process output into lines, from a string or straight from a descriptor. Both routes share
 * one rule for "\r" and give no extra empty line after a final "\n". The descriptor readers retry
 * when a signal interrupts a read, and leave closing to the caller.
 */
#include "text_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace dw {
namespace {

constexpr std::size_t kReadSize = 8192;

void drop_carriage_return(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    drop_carriage_return(line);
    lines.push_back(std::move(line));
    // After a final "\n", `start` equals the size and the loop ends: "a\n" gives just "a".
    start = end + 1;
  }
  return lines;
}

void read_lines(int fd, const std::function<bool(std::string&)>& take) {
  std::string pending;
  char buffer[kReadSize];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // An unfinished line still in `pending` is not handed over after an error.
    if (got < 0) return;
    if (got == 0) break;
    // Bytes kept from earlier reads hold no "\n", so the search starts at the new ones and a long
    // line is not rescanned on each read.
    std::size_t unscanned = pending.size();
    pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', std::max(start, unscanned))) != std::string::npos;
         start = end + 1) {
      std::string line = pending.substr(start, end - start);
      drop_carriage_return(line);
      if (!take(line)) return;
    }
    // Erasing once per read, not once per line, avoids shifting the buffer repeatedly.
    pending.erase(0, start);
  }
  // The last line may end without "\n".
  if (!pending.empty()) {
    drop_carriage_return(pending);
    take(pending);
  }
}

std::string read_all(int fd) {
  std::string text;
  char buffer[kReadSize];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Text gathered before the error is dropped too, so callers never get a truncated result.
    if (got < 0) return {};
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

}  // namespace dw
