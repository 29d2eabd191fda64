// Where a file the page downloads is saved: the user's download folder, under a name that is free.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace dw {

inline constexpr std::size_t kMaxDownloadName = 200;  // bytes

// The page proposes the name; only its last path piece is used, and a name that is empty or starts with a
// dot becomes "download" + the name, so it can neither leave the folder nor hide in it. A name longer than
// kMaxDownloadName bytes is cut to that, keeping its extension.
std::string safe_download_name(const std::string& suggested);

// `folder`/`name` when that is free, else "stem (1).ext", "stem (2).ext", ...: never an existing file.
std::filesystem::path free_download_path(const std::filesystem::path& folder, const std::string& name);

// The XDG download folder, or ~/Downloads when none is configured.
std::filesystem::path download_folder();

}  // namespace dw
