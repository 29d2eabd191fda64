// The measuring engine's command line, environment and working folder.
#pragma once

#include <filesystem>
#include <string>

#include "child_process.h"
#include "environment.h"

namespace dw {

struct EnginePaths {
  std::filesystem::path interpreter;  // {resources}/python/bin/python3
  std::filesystem::path script;       // {resources}/engine/driftwork.py
};

// Neither path is tested for existence here; both are made absolute, since the engine runs
// in the work folder.
EnginePaths engine_paths(const std::filesystem::path& resources);

// The variables copied from this program's environment when it has them.
const std::vector<std::string>& passed_variables();

// The engine's whole environment: the tool path, three fixed settings and the passed variables.
Environment engine_environment(const std::string& tool_path, const Environment& own);

SpawnRequest engine_command(const EnginePaths& paths, const std::string& target,
                            const std::filesystem::path& work_folder, const Environment& environment);

}  // namespace dw
