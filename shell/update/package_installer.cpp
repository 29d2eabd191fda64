#include "package_installer.h"

#include <gio/gio.h>

#include <csignal>
#include <memory>
#include <thread>

namespace dw {

namespace {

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

std::string taken_message(GError*& failure) {
  std::string message = failure ? failure->message : "failed";
  g_clear_error(&failure);
  return message;
}

// Everything the stream gives until it ends.
std::string read_to_end(GInputStream* stream) {
  std::string text;
  char chunk[4096];
  gssize n;
  while ((n = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr)) > 0) text.append(chunk, n);
  return text;
}

}  // namespace

std::optional<std::string> install_package(const std::vector<std::string>& installer, const std::string& version,
                                           const std::string& signature, const Bytes& package) {
  if (installer.empty()) return "no package installer is set";
  std::vector<const gchar*> argv;
  for (const auto& arg : installer) argv.push_back(arg.c_str());
  argv.push_back(version.c_str());
  argv.push_back(nullptr);

  GError* failure = nullptr;
  // One pipe for both of its outputs, so neither can fill up while the other is read.
  std::unique_ptr<GSubprocess, decltype(&g_object_unref)> child(
      g_subprocess_newv(argv.data(),
                        GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                         G_SUBPROCESS_FLAGS_STDERR_MERGE),
                        &failure),
      &g_object_unref);
  if (!child) return installer[0] + " would not start: " + taken_message(failure);

  // A prompt the user dismisses ends the installer before it reads: the write must fail, not end the program.
  // (GLib's sockets already ignore SIGPIPE process-wide for the same reason.)
  std::signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] {
    GOutputStream* input = g_subprocess_get_stdin_pipe(child.get());
    const std::string line = signature + "\n";
    gsize ignored = 0;
    if (g_output_stream_write_all(input, line.data(), line.size(), &ignored, nullptr, nullptr)) {
      g_output_stream_write_all(input, package.data(), package.size(), &ignored, nullptr, nullptr);
    }
    g_output_stream_close(input, nullptr, nullptr);
  });
  const std::string output = read_to_end(g_subprocess_get_stdout_pipe(child.get()));
  writer.join();
  g_subprocess_wait(child.get(), nullptr, nullptr);
  if (g_subprocess_get_successful(child.get())) return std::nullopt;
  std::string reason = installer[0] + ": ";
  reason += g_subprocess_get_if_exited(child.get())
                ? "Child process exited with code " + std::to_string(g_subprocess_get_exit_status(child.get()))
                : "Child process killed by signal " + std::to_string(g_subprocess_get_term_sig(child.get()));
  if (const std::string said = last_line(output); !said.empty()) reason += ": " + said;
  return reason;
}

}  // namespace dw
