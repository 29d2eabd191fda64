// The privileged installer's work: take a release from standard input, keep it where only root can write,
// check it against the built-in key, and hand exactly those bytes to apt-get.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace dw {

struct InstallerSettings {
  std::filesystem::path folder;   // private to the installer's user (root), made when missing
  std::string apt_get;            // absolute path
  std::string public_key;         // base64 of the minisign public key text
  std::string installed_version;  // the version this installer was shipped with
  bool require_root = true;
  std::size_t max_package_bytes = std::size_t(256) << 20;
};

// Standard input: the base64 signature text and a line end, then the package bytes to the end.
// `version` is the version the caller offers to install. Answers the exit status; a refusal writes one
// line on standard error and leaves nothing behind.
int install_update(const InstallerSettings& settings, const std::string& version, int input);

// The settings of this build of the installer.
InstallerSettings installer_settings();

}  // namespace dw
