/*
 * Clears up what interrupted runs left in the library. Replacements are finished first, under the
 * library's lock; then work folders that no running measurement holds are deleted.
 */
#include "tidy_library.h"

#include <string>
#include <system_error>
#include <vector>

#include "entry_layout.h"
#include "folder_lock.h"
#include "library_folder.h"
#include "replace_entry.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// Names are gathered before anything changes, because entries are then renamed or deleted, and a
// live directory iterator may or may not report such changes.
std::vector<std::string> names_in(const fs::path& library) {
  std::vector<std::string> names;
  std::error_code failure;
  fs::directory_iterator it(library, failure);
  for (; !failure && it != fs::directory_iterator(); it.increment(failure)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

// A work folder whose lock can be taken belongs to no running measurement.
void remove_if_abandoned(const fs::path& folder) {
  auto lock = FolderLock::try_take(folder);
  if (!lock || !lock->still_at(folder)) return;
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace

void tidy_library(const fs::path& library) {
  if (auto lock = FolderLock::wait_for(library)) {
    for (const auto& name : names_in(library)) {
      // ".replaced-five" gives the key "five".
      if (name.starts_with(kAsidePrefix)) finish_replacement(library, name.substr(kAsidePrefix.size()));
    }
  }
  for (const auto& name : names_in(library)) {
    if (name.starts_with(kWorkFolderPrefix)) remove_if_abandoned(library / name);
  }
}

void tidy_user_library() {
  std::string ignored;
  std::error_code failure;
  auto data = application_data_folder(ignored);
  if (!data) return;
  // Joined here and not taken from library_folder, which would create the folder just to have it
  // tidied.
  const fs::path library = *data / layout::kLibraryFolder;
  if (fs::is_directory(library, failure)) tidy_library(library);
}

}  // namespace dw
