// A process environment as data: taken once from this process, handed on explicitly.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace dw {

using Environment = std::map<std::string, std::string>;

Environment current_environment();

// "NAME=value" entries, as exec wants them.
std::vector<std::string> environment_entries(const Environment& environment);

}  // namespace dw
