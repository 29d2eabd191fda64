#include "remove_measurement.h"

#include <cerrno>
#include <system_error>

#include "entry_layout.h"
#include "key.h"
#include "last_file.h"
#include "library_folder.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// Deletes the entry with everything in it; a missing entry counts as a failure.
std::error_code delete_entry(const fs::path& entry) {
  std::error_code failure;
  fs::file_status status = fs::symlink_status(entry, failure);
  if (failure) return failure;
  if (!fs::exists(status)) return std::make_error_code(std::errc::no_such_file_or_directory);
  fs::remove_all(entry, failure);
  return failure;
}

}  // namespace

Reply remove_measurement(const std::string& key, LastState& last) {
  std::string error;
  auto library = library_folder(error);
  if (!library) return Reply::fail(error);
  if (!is_valid_key(key)) return Reply::fail("There is no such measurement.");
  fs::path entry = *library / key;
  // Held while deleting, so no command sees the record of a folder half gone.
  return last.with_lock([&](std::optional<LastRecord>& record) {
    if (record && record->folder == entry) record.reset();
    if (remembered_key(*library) == key) {
      std::error_code ignored;
      fs::remove(*library / layout::kLastFile, ignored);
    }
    if (std::error_code failure = delete_entry(entry)) {
      return Reply::fail("It could not be deleted: " + failure.message());
    }
    return Reply::ok();
  });
}

}  // namespace dw
