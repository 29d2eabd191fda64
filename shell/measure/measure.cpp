#include "measure.h"

#include <system_error>

#include "engine_command.h"
#include "git_check.h"
#include "keep_measurement.h"
#include "library_folder.h"
#include "tool_path.h"
#include "unicode_text.h"
#include "work_folder.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

bool is_clone_address(const std::string& target) {
  return target.starts_with("https://") || target.starts_with("http://") || target.starts_with("git@");
}

// The `.git` entry may be a folder or a file (a linked work tree), reached through links.
bool has_git_entry(const std::string& folder) {
  std::error_code failure;
  return fs::exists(fs::path(folder) / ".git", failure);
}

std::optional<std::string> path_variable(const Environment& environment) {
  auto found = environment.find("PATH");
  if (found == environment.end()) return std::nullopt;
  return found->second;
}

}  // namespace

MeasureSetup default_measure_setup() { return MeasureSetup{current_environment(), default_tool_folders()}; }

Reply measure(const std::string& target, const ProgressSink& send, LastState& last,
              const ResourceLocator& locate, MeasureRun& run) {
  return measure(target, send, last, locate, default_measure_setup(), run);
}

Reply measure(const std::string& raw_target, const ProgressSink& send, LastState& last,
              const ResourceLocator& locate, const MeasureSetup& setup, MeasureRun& run) {
  std::string target = trim_space(raw_target);
  if (target.empty()) return Reply::fail("Type a clone address, or choose a folder.");
  if (!is_clone_address(target) && !has_git_entry(target)) {
    return Reply::fail(target + " is not a git repository: it has no .git folder.");
  }
  // The engine runs in its work folder, so a relative folder must reach it as the folder checked here.
  std::string engine_target = target;
  if (!is_clone_address(target) && fs::path(target).is_relative()) {
    std::error_code ignored;
    engine_target = fs::absolute(target, ignored).lexically_normal().string();
  }
  std::string tools = tool_path(path_variable(setup.environment), setup.tool_folders);
  if (!git_runs(tools, setup.environment)) return Reply::fail(missing_git_message());

  std::string error;
  auto resources = locate(error);
  if (!resources) return Reply::fail(error);
  EnginePaths paths = engine_paths(*resources);
  auto library = library_folder(error);
  if (!library) return Reply::fail(error);
  if (run.cancelled()) return Reply::fail(kCancelled);
  std::uint64_t start_ms = milliseconds_now();
  auto work_folder = make_work_folder(*library, start_ms, error);
  if (!work_folder) return Reply::fail(error);

  // From here every way out but a kept result deletes the work folder with everything in it.
  SpawnRequest command =
      engine_command(paths, engine_target, work_folder->path(), engine_environment(tools, setup.environment));
  auto failure = run_engine(command, send, run);
  if (!run.begin_keeping()) return Reply::fail(kCancelled);
  if (failure) return Reply::fail(*failure);
  return keep_measurement(FinishedRun{*library, work_folder->path(), start_ms}, last);
}

}  // namespace dw
