// Ending this run for the newly installed version.
#pragma once

#include <filesystem>
#include <functional>

namespace dw {

// Starts `program` (the path this run was started from, which now holds the new version) as a new
// process, then runs `quit` on the main loop so this run ends as when its window closes.
void restart_program(const std::filesystem::path& program, std::function<void()> quit);

}  // namespace dw
