/*
 * Reads files through plain system calls and turns failures, except a missing file, into a
 * FileRefused that names the path. Kind and size are checked on the open descriptor, so they
 * describe the very file that is read afterwards. RegularFile::read passes its own offset and
 * leaves the file position alone, while read_some advances it, so calls to one do not disturb the
 * other.
 */
#include "repository_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>


namespace dw {

FileRefused::FileRefused(const std::string& path, std::string why_)
    : Failure("The repository's file " + path + " " + why_ + ", so the repository cannot be measured as it stands."),
      why(std::move(why_)) {}

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& why) { throw FileRefused(path, why); }

}  // namespace

std::optional<RegularFile> RegularFile::open(const std::string& path, size_t cap) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means that a parent in the path is itself a file, so nothing can exist at the path
    // either.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    refuse(path, std::string("cannot be opened (") + std::strerror(errno) + ")");
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    refuse(path, "is not a regular file");
  }
  RegularFile file(fd, size_t(st.st_size), path);
  // The object already owns the descriptor here, so it is closed if limit throws.
  file.limit(cap);
  return file;
}

void RegularFile::limit(size_t cap) const {
  // Exactly cap bytes still pass. The division rounds down: a cap of 1,572,864 bytes is reported
  // as 1 MB.
  if (size_ > cap) refuse(path_, "holds more than " + std::to_string(cap / kMiB) + " MB, far more than such a file needs");
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string RegularFile::read(size_t offset, size_t length) const {
  std::string out(length, '\0');
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd_, out.data() + done, length - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) refuse(path_, std::string("cannot be read (") + std::strerror(errno) + ")");
    // The file may have shrunk since its size was taken; the result is then cut to the bytes that
    // were read.
    if (n == 0) break;
    done += size_t(n);
  }
  out.resize(done);
  return out;
}

size_t RegularFile::read_some(char* buffer, size_t length) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, length);
    if (n >= 0) return size_t(n);
    if (errno != EINTR) refuse(path_, std::string("cannot be read (") + std::strerror(errno) + ")");
  }
}

std::optional<std::string> read_regular_file(const std::string& path, size_t cap) {
  std::optional<RegularFile> file = RegularFile::open(path, cap);
  if (!file) return std::nullopt;
  return file->read(0, file->size());
}

}  // namespace dw
