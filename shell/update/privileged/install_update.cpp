/*
 * Takes a signed release from a descriptor, checks it in memory, writes it into a private folder
 * and runs apt-get on that file. install_update drives the steps in a fixed order: arguments and
 * key, the whole input, the signature and version, and only then the folder and the file. The
 * folder's descriptor carries an exclusive lock from its opening until after apt-get has ended, so
 * two installations take turns. Helpers report failures through `error`, and refuse turns them
 * into one line on standard error and exit status 1.
 */
#include "install_update.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "release_check.h"
#include "version.h"

namespace dw {

namespace {

constexpr const char* kName = "driftwork-install-update";
constexpr std::size_t kMaxSignatureLine = 8 * 1024;

int refuse(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", kName, why.c_str());
  return 1;
}

// Reads errno, so it has to run before any other call that could change it.
std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

// Everything on `input` up to `limit` bytes; nothing when there is more or reading fails.
std::optional<Bytes> read_all(int input, std::size_t limit, std::string& error) {
  Bytes all;
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(input, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = system_error("the package could not be read");
      return std::nullopt;
    }
    if (n == 0) return all;
    // Tested before the insert, so memory use stays bounded by the limit however much the caller
    // sends.
    if (all.size() + static_cast<std::size_t>(n) > limit) {
      error = "the package is larger than " + std::to_string(limit) + " bytes";
      return std::nullopt;
    }
    all.insert(all.end(), chunk, chunk + n);
  }
}

// The folder, made when missing, opened without following a link, locked, and refused unless it is this
// user's own and closed to everyone else.
int open_private_folder(const std::filesystem::path& folder, std::string& error) {
  // A folder that already exists is accepted here; its type, owner and mode are judged below on
  // the opened descriptor, not on the path.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = system_error("the folder " + folder.string() + " could not be made");
    return -1;
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    error = system_error("the folder " + folder.string() + " could not be opened");
    if (fd >= 0) ::close(fd);
    return -1;
  }
  // Any group or other permission bit refuses the folder: 0700 & 077 is 0, while 0750 & 077 leaves
  // 050.
  if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    ::close(fd);
    error = "the folder " + folder.string() + " is not private to the installer";
    return -1;
  }
  // Waits while another installation holds the lock. Closing the descriptor releases it.
  if (::flock(fd, LOCK_EX) != 0) {
    error = system_error("the folder " + folder.string() + " could not be locked");
    ::close(fd);
    return -1;
  }
  return fd;
}

bool write_new_file(int folder, const std::string& name, const Bytes& bytes, std::string& error) {
  ::unlinkat(folder, name.c_str(), 0);  // left by an installation that was killed
  // O_EXCL makes the open fail if the name exists again after the unlink, so the bytes go only
  // into a file created here.
  const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = system_error("the package could not be written");
    return false;
  }
  std::size_t done = 0;
  // write may take fewer bytes than asked, so each turn continues from `done`.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool written = done == bytes.size() && ::fsync(fd) == 0;
  if (!written) error = system_error("the package could not be written");
  return ::close(fd) == 0 && written;
}

// apt-get with nothing of the caller's environment, its input closed; answers its exit status.
int run_apt_get(const std::string& apt_get, const std::string& package_path) {
  const pid_t child = ::fork();
  if (child < 0) return refuse(system_error("apt-get could not be started"));
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, STDIN_FILENO);
    // --yes because nobody can answer a prompt, and --no-remove makes apt-get stop if the
    // installation would remove other packages.
    const char* argv[] = {apt_get.c_str(), "install", "--yes", "--no-remove", package_path.c_str(), nullptr};
    const char* envp[] = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL=C", "DEBIAN_FRONTEND=noninteractive",
                          nullptr};
    ::execve(apt_get.c_str(), const_cast<char**>(argv), const_cast<char**>(envp));
    // Reached only when execve failed. _exit ends the child without running the parent's exit
    // handlers or flushing its copied buffers a second time.
    std::fprintf(stderr, "%s: %s could not be started: %s\n", kName, apt_get.c_str(), std::strerror(errno));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return refuse("apt-get ended by signal " + std::to_string(WTERMSIG(status)));
}

}  // namespace

int install_update(const InstallerSettings& settings, const std::string& version, int input) {
  if (settings.require_root && ::geteuid() != 0) return refuse("it installs for the whole computer: run it as root");
  if (!parse_version(version)) return refuse("the version to install, " + version + ", is not a semantic version");
  std::string error;
  const auto key = parse_public_key(settings.public_key, error);
  if (!key) return refuse(error);

  // Read whole before anything is checked: what is checked is what is installed.
  auto request = read_all(input, settings.max_package_bytes + kMaxSignatureLine, error);
  if (!request) return refuse(error);
  Bytes& package = *request;
  const auto line_end =
      std::find(package.begin(), package.begin() + std::min(package.size(), kMaxSignatureLine), std::uint8_t('\n'));
  // In a long input without a line end, the search stops at byte 8192 rather than at end(), so the
  // byte found has to be tested too.
  if (line_end == package.end() || *line_end != '\n') return refuse("the input starts with no signature line");
  const std::string signature(package.begin(), line_end);
  package.erase(package.begin(), line_end + 1);
  // The read limit covered line and package together: with a 100-byte signature line, a package up
  // to 8091 bytes too large would have passed it.
  if (package.size() > settings.max_package_bytes) {
    return refuse("the package is larger than " + std::to_string(settings.max_package_bytes) + " bytes");
  }

  SignedRelease release;
  // Comes before the folder is touched, so a refused release never reaches the disk. It also
  // supplies the file name used below, taken from the signed comment.
  if (auto refused = check_release(package, signature, *key, version, settings.installed_version, release)) {
    return refuse(*refused);
  }
  const int folder = open_private_folder(settings.folder, error);
  if (folder < 0) return refuse(error);
  // Stays 1 when the file can't be written; otherwise apt-get's own status is answered.
  int status = 1;
  if (write_new_file(folder, release.file, package, error)) {
    status = run_apt_get(settings.apt_get, (settings.folder / release.file).string());
  } else {
    refuse(error);
  }
  ::unlinkat(folder, release.file.c_str(), 0);
  ::close(folder);
  return status;
}

}  // namespace dw
