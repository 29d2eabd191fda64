/*
 * Builds a colon-separated search path from an optional existing value plus fixed folders. The
 * value is split, each folder is reduced to comparable parts, and fixed folders whose parts are
 * not yet present go at the end. The parts serve only for comparison; the output uses the original
 * spelling.
 */
#include "tool_path.h"

#include <algorithm>
#include <filesystem>

namespace dw {
namespace {

// Folders compare as paths: repeated and trailing separators and "." parts make no difference.
std::vector<std::string> path_parts(const std::string& folder) {
  std::vector<std::string> parts;
  for (const auto& part : std::filesystem::path(folder)) {
    std::string text = part.string();
    // A trailing separator yields an empty last part, which is skipped. A leading "." stays, so
    // "./bin" and "bin" differ, and ".." is not resolved.
    if (text.empty() || (text == "." && !parts.empty())) continue;
    parts.push_back(text);
  }
  return parts;
}

std::vector<std::string> split_folders(const std::string& value) {
  std::vector<std::string> folders;
  std::size_t start = 0;
  // `start` may equal the size after a trailing ":"; that pass finds an empty piece and adds
  // nothing.
  while (start <= value.size()) {
    std::size_t end = value.find(':', start);
    if (end == std::string::npos) end = value.size();
    // An empty piece names no folder.
    if (end > start) folders.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

}  // namespace

std::vector<std::string> default_tool_folders() {
  return {"/opt/homebrew/bin", "/usr/local/bin", "/usr/bin", "/bin"};
}

std::string tool_path(const std::optional<std::string>& path_variable,
                      const std::vector<std::string>& fixed_folders) {
  std::vector<std::string> folders = path_variable ? split_folders(*path_variable) : std::vector<std::string>{};
  std::vector<std::vector<std::string>> seen;
  // Repeats within the given value are kept; only fixed folders are checked against `seen`.
  for (const auto& folder : folders) seen.push_back(path_parts(folder));
  for (const auto& fixed : fixed_folders) {
    auto parts = path_parts(fixed);
    if (std::find(seen.begin(), seen.end(), parts) != seen.end()) continue;
    // Recording the parts also keeps a folder listed twice in `fixed_folders` from being added
    // twice.
    seen.push_back(parts);
    folders.push_back(fixed);
  }
  std::string joined;
  for (const auto& folder : folders) {
    if (!joined.empty()) joined += ':';
    joined += folder;
  }
  return joined;
}

}  // namespace dw
