// The measurement library: {per-user data folder}/com.lowmarsh.driftwork/measurements.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dw {

inline constexpr const char* kApplicationId = "com.lowmarsh.driftwork";

// $XDG_DATA_HOME/com.lowmarsh.driftwork, or ~/.local/share/com.lowmarsh.driftwork.
std::optional<std::filesystem::path> application_data_folder(std::string& error);

// Makes the library folder if needed and returns it. The error is the bare description when
// there is no per-user data folder, "No room to keep measurements: ..." when it cannot be made.
std::optional<std::filesystem::path> library_folder(std::string& error);

}  // namespace dw
