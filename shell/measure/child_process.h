// A started child process with its output pipes; reaped when waited for or destroyed.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dw {

// An owned file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  int release();
  void reset();

 private:
  int fd_ = -1;
};

struct SpawnRequest {
  std::vector<std::string> arguments;    // the program first
  std::vector<std::string> environment;  // "NAME=value", the child's whole environment
  std::optional<std::filesystem::path> working_folder;
  bool search_tool_path = false;  // look the program up on the environment's PATH
  bool pipe_output = false;       // stdout and stderr to pipes, else to the null device
  // The child leads a process group of its own, so it and everything it starts can be ended together,
  // and it is sent SIGTERM if the thread that started it ends first.
  bool own_process_group = false;
};

class ChildProcess {
 public:
  // Standard input is always the null device; nothing else of this process is inherited.
  static std::optional<ChildProcess> start(const SpawnRequest& request, std::string& error);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ~ChildProcess();

  UniqueFd& output() { return output_; }
  UniqueFd& errors() { return errors_; }
  pid_t pid() const { return pid_; }

  // Blocks until the child has exited, leaving it unreaped (its pid and group id stay its own).
  void wait_for_exit() const;

  // The wait status as waitpid reports it, or nothing with `error` set.
  std::optional<int> wait(std::string& error);

 private:
  ChildProcess(pid_t pid, UniqueFd output, UniqueFd errors)
      : pid_(pid), output_(std::move(output)), errors_(std::move(errors)) {}

  pid_t pid_ = -1;
  UniqueFd output_;
  UniqueFd errors_;
};

// True when the wait status is a normal exit with status 0.
bool exited_cleanly(int wait_status);

}  // namespace dw
