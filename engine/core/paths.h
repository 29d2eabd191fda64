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

// A file whose name has no extension and tells no kind of its own, in no folder that rules it out: its
// kind is read from its interpreter line (without one it keeps what its folder gives it, if anything).
bool may_be_script(std::string_view path);

// The extension of the language that a "#!" first line names ("#!/usr/bin/env python3" gives "py"), or
// "" when it names none that the engine knows. The file is then judged as if its name had it.
std::string script_extension(std::string_view first_line);

// Lower-case language name for a code file ("rust", "cpp", "shell"), or "" when unknown.
std::string language_of_path(std::string_view path);

}  // namespace dw
