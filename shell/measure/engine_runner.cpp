#include "engine_runner.h"

#include <thread>

#include "engine_failure.h"
#include "text_lines.h"
#include "unicode_text.h"

namespace dw {
namespace {

void send_quietly(const ProgressSink& send, const std::string& message) {
  try {
    send(message);
  } catch (...) {
    // A message that cannot be delivered is dropped; the measurement goes on.
  }
}

// Relays progress lines until the stream ends or a line is not UTF-8.
void relay_progress(int fd, const ProgressSink& send) {
  read_lines(fd, [&](std::string& line) {
    if (!is_valid_utf8(line)) return false;
    if (auto message = progress_message(line)) send_quietly(send, *message);
    return true;
  });
}

}  // namespace

std::optional<std::string> progress_message(std::string_view line) {
  std::string normalised = collapse_space(line);
  if (normalised.starts_with("[") || normalised.starts_with("cloning")) return normalised;
  return std::nullopt;
}

std::optional<std::string> run_engine(const SpawnRequest& command, const ProgressSink& send, MeasureRun& run) {
  std::string error;
  auto child = ChildProcess::start(command, error);
  if (!child) return "The measuring engine would not start: " + error;
  run.engine_started(child->pid());

  std::string diagnostics;
  // Standard error is drained on its own thread so that a chatty engine never blocks on a full pipe.
  std::jthread reader([&diagnostics, fd = child->errors().get()] { diagnostics = read_all(fd); });
  // Children of the engine hold its pipes too: ending them when the engine exits lets both reads end.
  std::jthread watcher([&run, &child] {
    child->wait_for_exit();
    run.engine_exited();
  });
  relay_progress(child->output().get(), send);
  child->output().reset();
  watcher.join();
  std::optional<int> status = child->wait(error);
  reader.join();
  child->errors().reset();

  if (!status) return error;
  if (exited_cleanly(*status)) return std::nullopt;
  return engine_failure_message(make_valid_utf8(diagnostics));
}

}  // namespace dw
