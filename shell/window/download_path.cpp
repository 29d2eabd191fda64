#include "window/download_path.h"

#include <glib.h>

namespace dw {

namespace fs = std::filesystem;

namespace {

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 character.
std::string utf8_prefix(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// A file system's names end at 255 bytes; the rest leaves room for the " (n)" of a name already taken.
std::string capped(const std::string& name) {
  if (name.size() <= kMaxDownloadName) return name;
  const std::size_t dot = name.rfind('.');
  const std::string ext = dot != std::string::npos && dot > 0 && name.size() - dot <= 16 ? name.substr(dot) : "";
  return utf8_prefix(name.substr(0, name.size() - ext.size()), kMaxDownloadName - ext.size()) + ext;
}

}  // namespace

std::string safe_download_name(const std::string& suggested) {
  std::string name = suggested;
  if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  std::erase_if(name, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  if (name.empty() || name == "." || name == "..") return "download";
  if (name.front() == '.') return capped("download" + name);
  return capped(name);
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
