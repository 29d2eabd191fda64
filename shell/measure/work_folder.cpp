#include "work_folder.h"

#include <chrono>
#include <system_error>

#include "tidy_library.h"

namespace dw {
namespace {

constexpr int kMaxAttempts = 10000;

}  // namespace

std::uint64_t milliseconds_now() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

WorkFolder::~WorkFolder() {
  // Once moved into the library the name is free again, maybe for another measurement's folder.
  if (path_.empty() || !lock_.still_at(path_)) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::optional<WorkFolder> make_work_folder(const std::filesystem::path& library, std::uint64_t start_ms,
                                           std::string& error) {
  std::error_code failure;
  std::filesystem::create_directories(library, failure);
  if (failure) {
    error = "No room to work in: " + failure.message();
    return std::nullopt;
  }
  std::string name = std::string(kWorkFolderPrefix) + std::to_string(start_ms);
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    std::filesystem::path folder = library / (attempt == 1 ? name : name + "-" + std::to_string(attempt));
    // mkdir either makes the folder for us alone or reports that it is taken.
    if (std::filesystem::create_directory(folder, failure)) {
      // Tidying elsewhere may take a folder in the moment before it is locked; then try the next name.
      auto lock = FolderLock::try_take(folder);
      if (lock && lock->still_at(folder)) return WorkFolder(folder, std::move(*lock));
      continue;
    }
    if (failure && failure != std::errc::file_exists) {
      error = "No room to work in: " + failure.message();
      return std::nullopt;
    }
  }
  error = "No room to work in: " + std::make_error_code(std::errc::file_exists).message();
  return std::nullopt;
}

}  // namespace dw
