// A stand-in for the privileged package installer: records what it was given, then succeeds or fails.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library_testing.h"

namespace dw::testing {

class StandInInstaller {
 public:
  // `status` is the exit status; a failing stand-in says why on standard error, as apt does.
  explicit StandInInstaller(int status = 0) {
    const auto script = dir_.path() / "installer";
    write_file(script, "#!/bin/sh\n"
                       "record='" + dir_.path().string() + "'\n"
                       "printf '%s\\n' \"$@\" > \"$record/args\"\n"
                       "for last; do :; done\n"
                       "stat -c %a \"$last\" > \"$record/mode\"\n"
                       "stat -c %a \"$(dirname \"$last\")\" > \"$record/folder-mode\"\n"
                       "cp \"$last\" \"$record/received\"\n"
                       "echo 'Reading package lists...'\n" +
                       (status == 0 ? std::string() : "echo 'E: the stand-in refuses' >&2\n") +
                       "exit " + std::to_string(status) + "\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }

  // The installer command as the settings carry it; the package path is added to it.
  std::vector<std::string> command() const { return {(dir_.path() / "installer").string(), "install", "--yes"}; }

  bool ran() const { return std::filesystem::exists(dir_.path() / "args"); }
  std::string args() const { return read_file(dir_.path() / "args"); }
  std::string received() const { return read_file(dir_.path() / "received"); }
  std::string mode() const { return read_file(dir_.path() / "mode"); }
  std::string folder_mode() const { return read_file(dir_.path() / "folder-mode"); }
  // The path the package was given at, the last argument.
  std::filesystem::path package_path() const {
    std::string all = args();
    all.pop_back();
    return all.substr(all.rfind('\n') + 1);
  }

 private:
  TempFolder dir_;
};

}  // namespace dw::testing
