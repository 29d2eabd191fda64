/*
 * Writes one gzip file per unit, with a background thread creating the empty files ahead of time.
 * The two sides meet in made_: the thread sets a unit's flag once it has created the file, and
 * write reads the flag to choose between filling that file and creating or truncating it. Writing
 * therefore works whether or not the thread has reached the unit.
 */
#include "snapshot_files.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "failure.h"

namespace dw {

SnapshotFiles::SnapshotFiles(std::string dir, const UnitTable& table)
    : dir_(std::move(dir)), made_(new std::atomic<bool>[table.units.size()]()) {
  std::vector<size_t> units;
  for (size_t u = 0; u < table.units.size(); ++u)
    if (!table.units[u].changes.empty()) units.push_back(u);
  // The thread owns its list of unit numbers, so it does not read the table after the constructor
  // returns.
  maker_ = std::thread([this, units = std::move(units)] {
    for (size_t u : units) {
      if (stop_.load(std::memory_order_relaxed)) return;
      // Only a file this call creates is known to be empty: one already there is truncated when written.
      int fd = ::open(path(u).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) {
        // The flag of an existing file stays false, so write truncates it. Another error ends the
        // thread, and write creates the remaining files itself.
        if (errno == EEXIST) continue;
        return;
      }
      ::close(fd);
      made_[u].store(true, std::memory_order_release);
    }
  });
}

SnapshotFiles::~SnapshotFiles() {
  // Set before the join: the thread checks it ahead of each file, so the wait lasts for one file
  // at most.
  stop_ = true;
  maker_.join();
}

std::string SnapshotFiles::path(size_t unit) const { return dir_ + "/" + std::to_string(unit) + ".json.gz"; }

std::string gzip_member(std::string_view text) {
  z_stream z{};
  // 15 is zlib's largest window, and adding 16 selects the gzip header and trailer.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw Failure("The code snapshots could not be compressed: zlib would not start.");
  // deflateBound covers the worst case, so a single deflate call with Z_FINISH can complete the
  // stream.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw Failure("The code snapshots could not be compressed.");
  return out;
}

void SnapshotFiles::write(size_t unit, const std::vector<std::string>& members) const {
  std::string file = path(unit);
  std::string text;
  for (const std::string& m : members) text += m;
  // Truncating, even an empty file, makes ext4 flush the file when it is closed.
  int flags = made_[unit].load(std::memory_order_acquire) ? O_WRONLY : O_WRONLY | O_CREAT | O_TRUNC;
  int fd = ::open(file.c_str(), flags | O_CLOEXEC, 0666);
  bool ok = fd >= 0;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // Saved now because close may overwrite errno; an error from close counts only if the writes
  // succeeded.
  int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, error = errno;
  if (!ok) throw Failure("The code snapshot " + file + " could not be written: " + std::strerror(error) + ".");
}

}  // namespace dw
