// `measure`: measure a repository (a clone address or a folder) and keep the result.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../last_state.h"
#include "../reply.h"
#include "engine_runner.h"
#include "environment.h"
#include "measure_run.h"
#include "window.h"

namespace dw {

// Finds the program's resource folder, or reports why it cannot.
using ResourceLocator = std::function<std::optional<std::filesystem::path>(std::string& error)>;

// What the runner takes from the world around it.
struct MeasureSetup {
  Environment environment;                // this program's environment
  std::vector<std::string> tool_folders;  // tried after PATH's folders
};

MeasureSetup default_measure_setup();

// What the page asks to measure: a clone address or a folder, and which of its commits.
struct MeasureAsk {
  MeasureAsk(std::string target, std::optional<MeasureWindow> window = std::nullopt)  // NOLINT: a bare target asks for the default window
      : target(std::move(target)), window(std::move(window)) {}
  std::string target;
  std::optional<MeasureWindow> window;  // none: the engine's default
};

// Blocks until the measurement is kept, has failed or was cancelled through `run`; safe to run several
// at once. Answers the document text, or one error sentence ("Cancelled." after a cancel). Only a kept
// measurement leaves anything in the library.
Reply measure(const MeasureAsk& ask, const ProgressSink& send, LastState& last, const ResourceLocator& locate,
              MeasureRun& run);

Reply measure(const MeasureAsk& ask, const ProgressSink& send, LastState& last, const ResourceLocator& locate,
              const MeasureSetup& setup, MeasureRun& run);

inline constexpr const char* kCancelled = "Cancelled.";

}  // namespace dw
