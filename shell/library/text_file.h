// Whole-file text reads and writes with the system's own failure descriptions.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dw {

// The file's content if it can be read and is valid UTF-8; otherwise nothing, with `error` set.
std::optional<std::string> read_text(const std::filesystem::path& file, std::string& error);

// Replaces the file's content as a whole (written beside it, then renamed over it).
bool write_text(const std::filesystem::path& file, const std::string& text, std::string& error);

}  // namespace dw
