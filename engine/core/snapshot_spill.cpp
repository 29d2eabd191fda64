#include "snapshot_spill.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "failure.h"
#include "snapshot_files.h"

namespace dw {

namespace {

// An unnamed file where the file system makes them, else a named one removed at once.
int unnamed_file(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = dir + "/.snapshots-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

std::string gunzip(std::string_view packed) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) throw Failure("The code snapshots could not be read back: zlib would not start.");
  std::string out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  int status = Z_OK;
  char buffer[1 << 16];
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) throw Failure("The code snapshots could not be read back: their temporary file is damaged.");
  return out;
}

}  // namespace

SnapshotSpill::SnapshotSpill(const std::string& dir) : dir_(dir), fd_(unnamed_file(dir)) {
  if (fd_ < 0)
    throw Failure("The code snapshots could not be written to " + dir + ": " + std::strerror(errno) + ".");
}

SnapshotSpill::~SnapshotSpill() { ::close(fd_); }

SpillPlace SnapshotSpill::put(std::string_view text) {
  std::string packed = gzip_member(text, Z_BEST_SPEED);
  SpillPlace place{end_.fetch_add(packed.size()), static_cast<uint32_t>(packed.size())};
  for (size_t done = 0; done < packed.size();) {
    ssize_t n = ::pwrite(fd_, packed.data() + done, packed.size() - done, static_cast<off_t>(place.offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw Failure("The code snapshots could not be written to " + dir_ + ": " + std::strerror(n < 0 ? errno : ENOSPC) + ".");
    done += static_cast<size_t>(n);
  }
  return place;
}

std::string SnapshotSpill::get(const SpillPlace& place) const {
  std::string packed(place.size, '\0');
  for (size_t done = 0; done < packed.size();) {
    ssize_t n = ::pread(fd_, packed.data() + done, packed.size() - done, static_cast<off_t>(place.offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Failure("The code snapshots could not be read back from " + dir_ + ".");
    done += static_cast<size_t>(n);
  }
  return gunzip(packed);
}

}  // namespace dw
