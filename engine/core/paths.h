// Which files are units, and which kind of work each one is. The rules and their reasons are in
// engine/README.md.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace dw {

enum class Category { Code, Tests, Docs, Tooling };

struct PathClass {
  Category category;
  // For code: the component the file belongs to ("" for the main code: the root, src/, lib/...).
  std::string component;
};

// Nothing when the path is not a unit (lock files, licences, vendored, generated, test data,
// data formats); binary content and links are refused elsewhere, by content and mode.
std::optional<PathClass> classify_path(std::string_view path);

// Lower-case language name for a code file ("rust", "cpp", "shell"), or "" when unknown.
std::string language_of_path(std::string_view path);

}  // namespace dw
