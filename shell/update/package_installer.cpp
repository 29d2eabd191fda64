/*
 * Writes the package to disk, runs the installer on it and turns the outcome into one line of
 * text. The folder object spans the whole call and the spawn is synchronous, so the file exists
 * for as long as the installer runs and is cleaned up on every return after that. Each step
 * reports failure as a string, and an empty optional means it worked.
 */
#include "package_installer.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace dw {

namespace fs = std::filesystem;

namespace {

// A private temporary folder, removed with its contents at the end of the scope.
class PrivateFolder {
 public:
  // On failure path_ stays empty, which is how install_package notices and why the destructor then
  // removes nothing.
  explicit PrivateFolder(std::string& error) {
    GError* failure = nullptr;
    if (gchar* made = g_dir_make_tmp("driftwork-update-XXXXXX", &failure)) {  // mode 0700
      path_ = made;
      g_free(made);
    } else {
      error = std::string("no temporary folder for the package: ") + failure->message;
      g_clear_error(&failure);
    }
  }
  ~PrivateFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::optional<std::string> write_private_file(const fs::path& file, const Bytes& bytes) {
  // O_EXCL refuses a name that already exists, and O_CLOEXEC keeps the descriptor out of the
  // installer process.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return "the package could not be written: " + std::string(std::strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part: after 4096 of 10000 bytes the next one starts at 4096 and asks
    // for 5904.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved before close, which may change errno.
      const std::string reason = std::strerror(errno);
      ::close(fd);
      return "the package could not be written: " + reason;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so this result counts too.
  if (::close(fd) != 0) return "the package could not be written: " + std::string(std::strerror(errno));
  return std::nullopt;
}

// The last line the installer wrote that is not empty.
std::string last_line(const std::string& text) {
  // For "Reading\nE: locked\n\n", `end` is 16 and the line break before it is at 7, so characters
  // 8 to 16 give "E: locked".
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return "";
  const std::size_t newline = text.find_last_of('\n', end);
  const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
  return text.substr(start, end + 1 - start);
}

}  // namespace

std::optional<std::string> install_package(const std::vector<std::string>& installer, const Bytes& package) {
  if (installer.empty()) return "no package installer is set";
  std::string error;
  PrivateFolder folder(error);
  if (folder.path().empty()) return error;
  // The installer recognises a package file by its extension.
  const fs::path file = folder.path() / "driftwork-update.deb";
  if (auto failed = write_private_file(file, package)) return failed;

  std::vector<gchar*> argv;
  for (const auto& arg : installer) argv.push_back(const_cast<gchar*>(arg.c_str()));
  // argv only borrows pointers, so this string needs a name that lives until the spawn is over.
  const std::string file_arg = file.string();
  argv.push_back(const_cast<gchar*>(file_arg.c_str()));
  argv.push_back(nullptr);

  gchar* out = nullptr;
  gchar* err = nullptr;
  gint wait_status = 0;
  GError* failure = nullptr;
  // No search-path flag is given, so installer[0] must be a path and not a bare command name. With
  // stdin on /dev/null, a question from the installer meets end of file and does not hang.
  const gboolean started = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_STDIN_FROM_DEV_NULL, nullptr, nullptr,
                                        &out, &err, &wait_status, &failure);
  std::unique_ptr<gchar, decltype(&g_free)> output(out, &g_free), errors(err, &g_free);
  if (!started) {
    std::string reason = failure->message;
    g_clear_error(&failure);
    return installer[0] + " would not start: " + reason;
  }
  // False for a non-zero exit as well as for death by a signal, with `failure` describing which.
  if (g_spawn_check_wait_status(wait_status, &failure)) return std::nullopt;
  std::string reason = installer[0] + ": " + failure->message;
  g_clear_error(&failure);
  // Error output is preferred; standard output is used only when that holds no text.
  std::string said = last_line(errors ? errors.get() : "");
  if (said.empty()) said = last_line(output ? output.get() : "");
  if (!said.empty()) reason += ": " + said;
  return reason;
}

}  // namespace dw
