// The library's `last` file: the key of the measurement last measured or opened.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dw {

// The trimmed key in `last`, if it is a valid key whose entry still has its measurement.json.
std::optional<std::string> remembered_key(const std::filesystem::path& library);

}  // namespace dw
