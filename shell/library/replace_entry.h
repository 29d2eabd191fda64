// Putting a finished measurement in place of its key's entry, so that a reader at any moment, and
// the library after a crash at any moment, sees either the old entry whole or the new one whole.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace dw {

// Where an old entry waits while its replacement moves in: {prefix}{key}, a dot-name, so never listed or opened.
inline constexpr std::string_view kAsidePrefix = ".replaced-";
std::filesystem::path aside_folder(const std::filesystem::path& library, const std::string& key);

// Called after each step of a replacement (1: old entry set aside, 2: new one in); lets tests stop there.
using ReplaceStep = std::function<void(int step)>;

// Moves `folder` to {library}/{key}. An old entry is renamed aside first and deleted last; if the new
// one cannot be moved in, the old one goes back. Replacements are one at a time across processes.
std::error_code replace_entry(const std::filesystem::path& library, const std::string& key,
                              const std::filesystem::path& folder, const ReplaceStep& after_step = {});

// Ends a replacement of `key` that a crash interrupted: the aside copy is deleted when the new entry
// is in, or put back when it is not. Expects the replacement lock held.
void finish_replacement(const std::filesystem::path& library, const std::string& key);

}  // namespace dw
