/*
 * Finds the per-user data folder from XDG_DATA_HOME or, failing that, the home folder, and makes
 * the library folder beneath it. The lookups hand back nullopt when a source gives no absolute
 * path, and the public functions turn that into text in error.
 */
#include "library_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "entry_layout.h"

namespace dw {
namespace {

// XDG base folders must be absolute; anything else is ignored as the base-directory rules say.
std::optional<std::filesystem::path> absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

std::optional<std::filesystem::path> home_folder() {
  if (auto home = absolute_variable("HOME")) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // With no matching user getpwuid_r returns 0 and leaves found null, so both are tested. pw_dir
  // points into buffer, and the returned path copies it before buffer is freed.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return std::filesystem::path(found->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> application_data_folder(std::string& error) {
  if (auto data = absolute_variable("XDG_DATA_HOME")) return *data / kApplicationId;
  if (auto home = home_folder()) return *home / ".local" / "share" / kApplicationId;
  error = "There is no per-user data folder: no home folder is known for this user.";
  return std::nullopt;
}

std::optional<std::filesystem::path> library_folder(std::string& error) {
  auto data = application_data_folder(error);
  if (!data) return std::nullopt;
  std::filesystem::path folder = *data / layout::kLibraryFolder;
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  // An existing folder makes create_directories return false without an error, so the error code
  // is tested and not the result.
  if (failure) {
    error = "No room to keep measurements: " + failure.message();
    return std::nullopt;
  }
  return folder;
}

}  // namespace dw
