// Running the measuring engine: progress lines relayed as they come, failures turned into a sentence.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "child_process.h"
#include "measure_run.h"

namespace dw {

// Receives progress lines; must be safe to call from the thread that runs the engine.
using ProgressSink = std::function<void(const std::string&)>;

// A stdout line normalised to single spaces, if it is one to show: it begins with "[" or "cloning".
std::optional<std::string> progress_message(std::string_view line);

// Blocks until the engine has finished. Nothing on success, else the one message for the user. The
// engine runs in a process group of its own, which `run` can end; whatever is left of the group when
// the engine exits is ended too, so nothing it started outlives it.
std::optional<std::string> run_engine(const SpawnRequest& command, const ProgressSink& send, MeasureRun& run);

}  // namespace dw
