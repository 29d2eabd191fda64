// An advisory lock on a folder, held while the object lives; the system drops it when the process
// dies, however it dies, so a lock that can be taken marks a folder nobody is working in.
#pragma once

#include <filesystem>
#include <optional>

namespace dw {

class FolderLock {
 public:
  // Waits for the lock; nothing when the folder cannot be opened.
  static std::optional<FolderLock> wait_for(const std::filesystem::path& folder);
  // Takes the lock only if nobody holds it.
  static std::optional<FolderLock> try_take(const std::filesystem::path& folder);

  FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderLock& operator=(FolderLock&&) = delete;
  ~FolderLock();

  // True while `folder` is still the folder this lock was taken on (not deleted or renamed away).
  bool still_at(const std::filesystem::path& folder) const;

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace dw
