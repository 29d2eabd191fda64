// `save_measurement`: copy the current report page to a place the user chooses.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "../last_state.h"
#include "../reply.h"

namespace dw {

// Asks the user where to save, proposing a file name; nothing when the user cancels.
using SaveDialog = std::function<std::optional<std::filesystem::path>(const std::string& proposed_name)>;

// The path saved to, or null when cancelled. `ask` is called without `last` locked.
Reply save_measurement(LastState& last, const SaveDialog& ask);

}  // namespace dw
