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
  for (const char* prefix : {"https://", "http://", "git@", "ssh://", "git://", "file://"}) {
    if (target.starts_with(prefix)) return true;
  }
  return false;
}

// A work tree's `.git` may be a folder or a file (a linked work tree); a bare repository is its own
// git folder. Both are looked at through links.
bool is_repository(const fs::path& folder) {
  std::error_code failure;
  if (fs::exists(folder / ".git", failure)) return true;
  return fs::is_regular_file(folder / "HEAD", failure) && fs::is_directory(folder / "objects", failure) &&
         fs::is_directory(folder / "refs", failure);
}

// Why a folder cannot be measured, if it cannot.
std::optional<std::string> folder_refusal(const std::string& target) {
  std::error_code failure;
  if (!fs::exists(target, failure)) return target + " does not exist.";
  if (!fs::is_directory(target, failure)) return target + " is not a folder.";
  if (!is_repository(target)) return target + " is not a git repository: it has no .git folder.";
  return std::nullopt;
}

std::optional<std::string> path_variable(const Environment& environment) {
  auto found = environment.find("PATH");
  if (found == environment.end()) return std::nullopt;
  return found->second;
}

}  // namespace

MeasureSetup default_measure_setup() { return MeasureSetup{current_environment(), default_tool_folders()}; }

Reply measure(const MeasureAsk& ask, const ProgressSink& send, LastState& last, const ResourceLocator& locate,
              MeasureRun& run) {
  return measure(ask, send, last, locate, default_measure_setup(), run);
}

Reply measure(const MeasureAsk& ask, const ProgressSink& send, LastState& last, const ResourceLocator& locate,
              const MeasureSetup& setup, MeasureRun& run) {
  std::string target = trim_space(ask.target);
  if (target.empty()) return Reply::fail("Type a clone address, or choose a folder.");
  const bool address = is_clone_address(target);
  if (!address) {
    if (auto refused = folder_refusal(target)) return Reply::fail(*refused);
  }
  // The engine runs in its work folder, so a relative folder must reach it as the folder checked here;
  // the entry remembers the folder by its real path, which names it however it was typed.
  std::string engine_target = target, kept_target = target;
  if (!address) {
    std::error_code ignored;
    if (fs::path(target).is_relative()) engine_target = fs::absolute(target, ignored).lexically_normal().string();
    fs::path real = fs::canonical(target, ignored);
    if (!real.empty()) kept_target = real.string();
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
  if (ask.window) command.arguments.insert(command.arguments.end(), ask.window->engine_arguments.begin(), ask.window->engine_arguments.end());
  std::string window_line;  // the engine says which commits it measured; the entry keeps whether that is all
  auto relay = [&send, &window_line](const std::string& line) {
    if (line.starts_with(kWindowLinePrefix)) window_line = line;
    send(line);
  };
  auto failure = run_engine(command, relay, run);
  if (!run.begin_keeping()) return Reply::fail(kCancelled);
  if (failure) return Reply::fail(*failure);
  KeptTarget kept{kept_target, ask.window ? ask.window->asked : nlohmann::json(), window_line};
  return keep_measurement(FinishedRun{*library, work_folder->path(), start_ms}, kept, last);
}

}  // namespace dw
