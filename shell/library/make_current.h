// Make-current: remember a library entry as the measurement this run shows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "../last_state.h"

namespace dw {

// "driftwork-{tail}.html", {tail} being the repository text after its last "/".
std::string save_name(std::string_view repository);

LastRecord current_record(const std::filesystem::path& library, const std::string& key,
                          std::string_view repository);

// Writes the key into the library's `last` file (a failure is ignored), then sets `last`.
void make_current(const std::filesystem::path& library, const std::string& key,
                  std::string_view repository, LastState& last);

}  // namespace dw
