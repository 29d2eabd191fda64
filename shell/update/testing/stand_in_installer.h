// A stand-in for the privilege step and the installer behind it: records what it was given, then succeeds or
// fails. `read_input` false ends it without reading, as a dismissed password prompt does.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "library_testing.h"

namespace dw::testing {

class StandInInstaller {
 public:
  // `status` is the exit status; a failing stand-in says why on standard error, as apt does.
  explicit StandInInstaller(int status = 0, bool read_input = true) {
    const auto script = dir_.path() / "installer";
    write_file(script, "#!/bin/sh\n"
                       "record='" + dir_.path().string() + "'\n"
                       "printf '%s\\n' \"$@\" > \"$record/args\"\n" +
                       (read_input ? "cat > \"$record/received\"\n" : "") +
                       "echo 'Reading package lists...'\n" +
                       (status == 0 ? std::string() : "echo 'E: the stand-in refuses' >&2\n") +
                       "exit " + std::to_string(status) + "\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }

  // The installer command as the settings carry it; the version is added to it.
  std::vector<std::string> command() const { return {(dir_.path() / "installer").string(), "--stand-in"}; }

  bool ran() const { return std::filesystem::exists(dir_.path() / "args"); }
  std::string args() const { return read_file(dir_.path() / "args"); }
  // Everything it read on standard input.
  std::string received() const { return read_file(dir_.path() / "received"); }

 private:
  TempFolder dir_;
};

}  // namespace dw::testing
