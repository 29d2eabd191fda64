// What the update service is built from: where it asks, which key it trusts, how it installs.
#pragma once

#include <string>
#include <vector>

#include "http_fetch.h"

namespace dw {

struct UpdateSettings {
  std::string current_version;  // this program's own version
  std::string endpoint;         // the release manifest's address
  std::string public_key;       // base64 of the minisign public key text
  std::string target;           // the manifest's platform key for this build
  FetchLimits limits;  // the package's; the manifest's body is held to manifest_max_bytes
  std::size_t manifest_max_bytes = std::size_t(1) << 20;  // a manifest lists a few platforms
  unsigned manifest_deadline_seconds = 60;  // the package's deadline is in `limits`
  // The privileged installer command; the version is added, and the release goes to its standard input.
  std::vector<std::string> installer;
};

// The built-in settings: HTTPS on the product site, the build's key, and `installer` (the privileged
// installer shipped in the resource folder) run through the system's privilege prompt.
UpdateSettings default_update_settings(const std::string& installer = "");

}  // namespace dw
