// Start-up care of the library: what a crash or a closed program left half done is finished or removed.
#pragma once

#include <filesystem>

namespace dw {

// Finishes or undoes interrupted replacements, and deletes work folders that no running measurement
// (of this or another running copy of the program) holds. Never touches an entry that is whole.
void tidy_library(const std::filesystem::path& library);

// tidy_library on the user's library, if there is one.
void tidy_user_library();

}  // namespace dw
