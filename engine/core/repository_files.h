// The files of a repository that the engine reads itself rather than through libgit2. Any of them may be
// a FIFO, a device or a huge sparse file: each is opened without blocking and must be a regular file
// of a bounded size, or the run ends with a sentence that names it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "failure.h"

namespace dw {

inline constexpr size_t kMiB = size_t(1) << 20;

// Why a file is refused ("is not a regular file"); what() is the whole sentence.
struct FileRefused : Failure {
  FileRefused(const std::string& path, std::string why);
  std::string why;
};

// An open regular file, closed when it goes.
class RegularFile {
 public:
  // None when nothing is at `path`. Throws a Failure naming the file when it is not a regular file,
  // holds more than `cap` bytes or cannot be opened.
  static std::optional<RegularFile> open(const std::string& path, size_t cap);
  RegularFile(RegularFile&& other) noexcept : fd_(other.fd_), size_(other.size_), path_(std::move(other.path_)) {
    other.fd_ = -1;
  }
  RegularFile& operator=(RegularFile&& other) noexcept {
    std::swap(fd_, other.fd_);
    std::swap(size_, other.size_);
    path_.swap(other.path_);
    return *this;
  }
  ~RegularFile();

  size_t size() const { return size_; }
  // Throws the Failure that names the file when it holds more than `cap` bytes.
  void limit(size_t cap) const;
  // Up to `length` bytes from `offset`; fewer only where the file ends.
  std::string read(size_t offset, size_t length) const;
  // Into `buffer`: the count read, 0 at the end.
  size_t read_some(char* buffer, size_t length);

 private:
  RegularFile(int fd, size_t size, std::string path) : fd_(fd), size_(size), path_(std::move(path)) {}
  int fd_;
  size_t size_;
  std::string path_;
};

// The whole file, or none when it does not exist; the same checks as RegularFile::open.
std::optional<std::string> read_regular_file(const std::string& path, size_t cap);

}  // namespace dw
