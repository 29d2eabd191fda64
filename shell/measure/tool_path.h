// The tool path: this process's PATH followed by the fixed tool folders it lacks.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dw {

// Where tools usually live, in the order they are tried after PATH.
std::vector<std::string> default_tool_folders();

// `path_variable` is PATH's value, or nothing when PATH is unset.
std::string tool_path(const std::optional<std::string>& path_variable,
                      const std::vector<std::string>& fixed_folders);

}  // namespace dw
