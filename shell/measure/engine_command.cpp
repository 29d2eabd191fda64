/*
 * Builds what it takes to start the engine: the paths of its interpreter and script, its whole
 * environment and its command line. The caller feeds the results of engine_paths and
 * engine_environment into engine_command, whose SpawnRequest is ready for ChildProcess::start. No
 * process is started here.
 */
#include "engine_command.h"

#include <system_error>

#include "entry_layout.h"

namespace dw {

EnginePaths engine_paths(const std::filesystem::path& resources) {
  std::error_code failure;
  std::filesystem::path base = std::filesystem::absolute(resources, failure);
  if (failure) base = resources;
  return EnginePaths{base / "python" / "bin" / "python3", base / "engine" / "driftwork.py"};
}

const std::vector<std::string>& passed_variables() {
  static const std::vector<std::string> names = {
      "HOME",          "USER",      "LANG",       "TMPDIR",   "TEMP",    "TMP",          "SSH_AUTH_SOCK",
      "SYSTEMROOT",    "USERPROFILE", "HOMEDRIVE", "HOMEPATH", "APPDATA", "LOCALAPPDATA"};
  return names;
}

Environment engine_environment(const std::string& tool_path, const Environment& own) {
  Environment environment = {
      {"PATH", tool_path},
      {"PYTHONDONTWRITEBYTECODE", "1"},
      {"PYTHONUTF8", "1"},
      {"GIT_TERMINAL_PROMPT", "0"},
  };
  for (const auto& name : passed_variables()) {
    // An unset variable stays absent, while one set to the empty string is copied. None of the
    // passed names is among the four set above, so the tool path cannot be overwritten.
    if (auto found = own.find(name); found != own.end()) environment[name] = found->second;
  }
  return environment;
}

SpawnRequest engine_command(const EnginePaths& paths, const std::string& target,
                            const std::filesystem::path& work_folder, const Environment& environment) {
  SpawnRequest request;
  // -I makes Python ignore PYTHON* variables, so -B and -X utf8 must be given as options too; -u
  // lets progress lines out as they are printed.
  request.arguments = {
      paths.interpreter.string(), "-I", "-B", "-u", "-X", "utf8", paths.script.string(), target,
      "--out", (work_folder / layout::kReport).string(), "--keep-json", "--no-open",
      "--code-dir", (work_folder / layout::kCodeFolder).string(),
  };
  request.environment = environment_entries(environment);
  request.working_folder = work_folder;
  request.pipe_output = true;
  request.own_process_group = true;
  return request;
}

}  // namespace dw
