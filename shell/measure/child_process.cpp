/*
 * Starts child processes through GLib and makes sure each is reaped exactly once. A started child
 * is held as a pid plus the read ends of its pipes, and a pid of -1 means there is nothing left to
 * wait for. Reading the pipes is the caller's job and must go on while the child runs, because a
 * full pipe blocks it. wait_for_exit() may come before wait(), not after it, since wait() gives up
 * the pid.
 */
#include "child_process.h"

#include <glib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "unicode_text.h"

namespace dw {
namespace {

// The pointers lead into `texts`, which must stay alive and unchanged while they are used. The
// closing null is the end mark exec needs.
std::vector<const char*> c_strings(const std::vector<std::string>& texts) {
  std::vector<const char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const auto& text : texts) pointers.push_back(text.c_str());
  pointers.push_back(nullptr);
  return pointers;
}

GSpawnFlags flags_for(const SpawnRequest& request) {
  int flags = G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDIN_FROM_DEV_NULL;
  if (request.search_tool_path) flags |= G_SPAWN_SEARCH_PATH_FROM_ENVP;
  if (!request.pipe_output) flags |= G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL;
  return static_cast<GSpawnFlags>(flags);
}

// Runs in the child between fork and exec: only async-signal-safe calls.
void lead_own_group(gpointer parent) {
  // Makes the child's pid its group id as well, which is why the pid can later be passed to
  // killpg.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have ended before the line above took effect.
  if (getppid() != *static_cast<pid_t*>(parent)) _exit(127);
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this test a self-move would close the very descriptor it should keep.
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

int UniqueFd::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::optional<ChildProcess> ChildProcess::start(const SpawnRequest& request, std::string& error) {
  std::vector<const char*> argv = c_strings(request.arguments);
  std::vector<const char*> envp = c_strings(request.environment);
  std::string folder = request.working_folder ? request.working_folder->string() : std::string();
  GPid pid = -1;
  int output = -1;
  // Both stay -1 when no pipes are asked for, and UniqueFd never closes a negative number.
  int errors = -1;
  GError* failure = nullptr;
  pid_t parent = getpid();
  GSpawnChildSetupFunc setup = request.own_process_group ? lead_own_group : nullptr;
  // GLib closes every other descriptor in the child and opens its pipes close-on-exec, so
  // engines started at the same time by other threads never inherit each other's pipes.
  gboolean started = g_spawn_async_with_pipes_and_fds(
      request.working_folder ? folder.c_str() : nullptr, argv.data(), envp.data(), flags_for(request),
      setup, &parent, -1, -1, -1, nullptr, nullptr, 0, &pid, nullptr,
      request.pipe_output ? &output : nullptr, request.pipe_output ? &errors : nullptr, &failure);
  if (!started) {
    error = failure != nullptr ? make_valid_utf8(failure->message) : "unknown failure";
    g_clear_error(&failure);
    return std::nullopt;
  }
  return ChildProcess(pid, UniqueFd(output), UniqueFd(errors));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), output_(std::move(other.output_)), errors_(std::move(other.errors_)) {
  other.pid_ = -1;
}

ChildProcess::~ChildProcess() {
  // The pipes close before the wait: a child stuck writing to a full pipe then gets a broken pipe
  // instead of blocking this destructor for good.
  output_.reset();
  errors_.reset();
  std::string ignored;
  wait(ignored);
}

std::optional<int> ChildProcess::wait(std::string& error) {
  if (pid_ < 0) {
    error = "The process was already waited for.";
    return std::nullopt;
  }
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid_, &status, 0);
  } while (done < 0 && errno == EINTR);
  pid_ = -1;
  if (done < 0) {
    error = std::system_category().message(errno);
    return std::nullopt;
  }
  return status;
}

void ChildProcess::wait_for_exit() const {
  if (pid_ < 0) return;
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
}

// An exit with status 1 and a death by signal 9 both give false.
bool exited_cleanly(int wait_status) { return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0; }

}  // namespace dw
