/*
 * Works out where a download lands: the folder, a cleaned name and a variant of it that is not
 * taken. Clean the name with `safe_download_name` first, since `free_download_path` joins it to
 * the folder unchecked.
 */
#include "window/download_path.h"

#include <glib.h>

namespace dw {

namespace fs = std::filesystem;

std::string safe_download_name(const std::string& suggested) {
  std::string name = suggested;
  if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  // Comes before the dot checks, because removing control characters can expose a leading dot or
  // leave nothing.
  std::erase_if(name, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  if (name.empty() || name == "." || name == "..") return "download";
  if (name.front() == '.') return "download" + name;
  return name;
}

fs::path free_download_path(const fs::path& folder, const std::string& name) {
  const fs::path first = folder / name;
  std::error_code ec;
  // Looks at a symbolic link itself, so even a dangling one counts as taken.
  if (!fs::exists(fs::symlink_status(first, ec))) return first;
  const fs::path as_path(name);
  // "driftwork-maw.mp4" → "driftwork-maw (1).mp4"; a name without an extension gets the number at its end.
  const std::string stem = as_path.has_extension() ? as_path.stem().string() : name;
  // Only the last extension is split off: "a.tar.gz" becomes "a.tar (1).gz".
  const std::string ext = as_path.has_extension() ? as_path.extension().string() : "";
  for (int n = 1;; ++n) {
    fs::path candidate = folder / (stem + " (" + std::to_string(n) + ")" + ext);
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

fs::path download_folder() {
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dir && *dir) return dir;
  return fs::path(g_get_home_dir()) / "Downloads";
}

}  // namespace dw
