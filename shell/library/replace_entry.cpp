/*
 * Swaps a finished folder into the library by renames under a lock on the library folder. Each
 * replacement first settles what an interrupted one for the same key left behind, then sets the
 * old entry aside, moves the new one in and deletes the old.
 */
#include "replace_entry.h"

#include "folder_lock.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

bool present(const fs::path& path) {
  std::error_code ignored;
  // symlink_status does not follow links, so a dangling link still counts as present.
  return fs::exists(fs::symlink_status(path, ignored));
}

}  // namespace

fs::path aside_folder(const fs::path& library, const std::string& key) { return library / (std::string(kAsidePrefix) + key); }

void finish_replacement(const fs::path& library, const std::string& key) {
  const fs::path aside = aside_folder(library, key);
  if (!present(aside)) return;
  std::error_code ignored;
  // A stop after step 1 leaves only the aside copy, which goes back; a stop after step 2 leaves
  // both, and the aside copy is the outdated one.
  if (present(library / key)) {
    fs::remove_all(aside, ignored);
  } else {
    fs::rename(aside, library / key, ignored);
  }
}

std::error_code replace_entry(const fs::path& library, const std::string& key, const fs::path& folder,
                              const ReplaceStep& after_step) {
  auto step = [&](int n) {
    if (after_step) after_step(n);
  };
  // The library folder itself carries the lock, so no extra file appears in it.
  auto lock = FolderLock::wait_for(library);
  if (!lock) return std::make_error_code(std::errc::no_such_file_or_directory);
  // Must come before the renames: a non-empty folder left at the aside name would make setting the
  // entry aside fail.
  finish_replacement(library, key);

  const fs::path entry = library / key;
  const fs::path aside = aside_folder(library, key);
  std::error_code failure;
  const bool had_entry = present(entry);
  if (had_entry) {
    fs::rename(entry, aside, failure);
    if (failure) return failure;
  }
  step(1);
  fs::rename(folder, entry, failure);
  if (failure) {
    std::error_code ignored;
    // Puts the old entry back; the caller gets the error of the move that failed, not of this
    // rename.
    if (had_entry) fs::rename(aside, entry, ignored);
    return failure;
  }
  step(2);
  std::error_code ignored;
  if (had_entry) fs::remove_all(aside, ignored);
  return {};
}

}  // namespace dw
