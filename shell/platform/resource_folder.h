#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dw {

// The folder holding python/bin/python3 and engine/driftwork.py: `resources` beside the program in a
// build tree, or ../lib/driftwork from an installed program in …/bin.
std::optional<std::filesystem::path> find_resource_folder(std::string& error);

// The same rule for a given program path; the first candidate that exists wins.
std::optional<std::filesystem::path> resource_folder_of(const std::filesystem::path& program, std::string& error);

}  // namespace dw
