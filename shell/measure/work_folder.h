// Work folders: where one running measurement's engine writes, inside the library folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "folder_lock.h"

namespace dw {

// Milliseconds since the Unix epoch; a clock before the epoch gives 0.
std::uint64_t milliseconds_now();

// A measurement's own folder, locked while it runs so start-up tidying knows it is in use. Deleted with
// everything in it when the measurement ends without moving it into the library.
class WorkFolder {
 public:
  WorkFolder(std::filesystem::path path, FolderLock lock) : path_(std::move(path)), lock_(std::move(lock)) {}
  WorkFolder(WorkFolder&&) = default;
  ~WorkFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  FolderLock lock_;
};

// Makes a folder no other measurement uses: ".measuring-{ms}", or, when a measurement started
// in the same millisecond already holds that name, ".measuring-{ms}-{n}". The error is
// "No room to work in: ...".
std::optional<WorkFolder> make_work_folder(const std::filesystem::path& library, std::uint64_t start_ms,
                                           std::string& error);

}  // namespace dw
