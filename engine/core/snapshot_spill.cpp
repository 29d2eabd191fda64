/*
 * Parks texts in one nameless temporary file until they are read back. put reserves a range by
 * advancing end_, writes the text there and returns the place that get needs to find it. The
 * reserved ranges do not overlap and neither call uses the shared file position, so several
 * threads can put without a lock.
 */
#include "snapshot_spill.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "failure.h"

namespace dw {

namespace {

// An unnamed file where the file system makes them, else a named one removed at once.
int unnamed_file(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = dir + "/.snapshots-XXXXXX";
  // mkostemp fills in the X characters within name, so the unlink below removes the file just
  // made.
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

}  // namespace

SnapshotSpill::SnapshotSpill(const std::string& dir) : dir_(dir), fd_(unnamed_file(dir)) {
  if (fd_ < 0)
    throw Failure("The code snapshots could not be written to " + dir + ": " + std::strerror(errno) + ".");
}

SnapshotSpill::~SnapshotSpill() { ::close(fd_); }

SpillPlace SnapshotSpill::put(std::string_view text) {
  // fetch_add returns the old end: with end_ at 100, a text of 30 bytes gets offset 100 and the
  // next text starts at 130.
  SpillPlace place{end_.fetch_add(text.size()), static_cast<uint32_t>(text.size())};
  for (size_t done = 0; done < text.size();) {
    ssize_t n = ::pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(place.offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw Failure("The code snapshots could not be written to " + dir_ + ": " + std::strerror(n < 0 ? errno : ENOSPC) + ".");
    done += static_cast<size_t>(n);
  }
  return place;
}

std::string SnapshotSpill::get(const SpillPlace& place) const {
  std::string text(place.size, '\0');
  for (size_t done = 0; done < text.size();) {
    ssize_t n = ::pread(fd_, text.data() + done, text.size() - done, static_cast<off_t>(place.offset + done));
    if (n < 0 && errno == EINTR) continue;
    // An early end of file is a failure too, so a shortened text is not returned.
    if (n <= 0) throw Failure("The code snapshots could not be read back from " + dir_ + ".");
    done += static_cast<size_t>(n);
  }
  return text;
}

}  // namespace dw
