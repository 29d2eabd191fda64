/*
 * Takes an exclusive flock on a folder's own descriptor and holds it for as long as that
 * descriptor stays open.
 */
#include "folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dw {
namespace {

std::optional<int> locked_fd(const std::filesystem::path& folder, int how) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  int done;
  // A signal can interrupt a waiting flock, so EINTR tries again; with LOCK_NB a lock held
  // elsewhere ends the loop as a failure.
  do {
    done = flock(fd, how);
  } while (done < 0 && errno == EINTR);
  if (done < 0) {
    close(fd);
    return std::nullopt;
  }
  return fd;
}

}  // namespace

std::optional<FolderLock> FolderLock::wait_for(const std::filesystem::path& folder) {
  auto fd = locked_fd(folder, LOCK_EX);
  if (!fd) return std::nullopt;
  return FolderLock(*fd);
}

std::optional<FolderLock> FolderLock::try_take(const std::filesystem::path& folder) {
  auto fd = locked_fd(folder, LOCK_EX | LOCK_NB);
  if (!fd) return std::nullopt;
  return FolderLock(*fd);
}

FolderLock::~FolderLock() {
  // A moved-from lock holds -1 and must not close the descriptor its successor now owns.
  if (fd_ >= 0) close(fd_);
}

// The lock follows the opened folder, not its name, so device and inode are compared: a folder
// recreated at the same path has another inode.
bool FolderLock::still_at(const std::filesystem::path& folder) const {
  struct stat held {};
  struct stat named {};
  if (fstat(fd_, &held) != 0 || lstat(folder.c_str(), &named) != 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace dw
