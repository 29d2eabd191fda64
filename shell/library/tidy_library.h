// Start-up care of the library: what a crash or a closed program left half done is finished or removed.
#pragma once

#include <filesystem>
#include <string_view>

namespace dw {

// The names of running measurements' folders begin with this (the rest is their start time).
inline constexpr std::string_view kWorkFolderPrefix = ".measuring-";

// Finishes or undoes interrupted replacements, and deletes work folders that no running measurement
// (of this or another running copy of the program) holds. Never touches an entry that is whole.
void tidy_library(const std::filesystem::path& library);

// tidy_library on the user's library, if there is one.
void tidy_user_library();

}  // namespace dw
