#include "update_settings.h"

#include "update/build_settings.h"

namespace dw {

UpdateSettings default_update_settings() {
  UpdateSettings settings;
  settings.current_version = update_build::kVersion;
  settings.endpoint = std::string("https://") + update_build::kHost + "/downloads/latest.json";
  settings.public_key = update_build::kPublicKey;
  settings.target = update_build::kTarget;
  // apt-get rather than dpkg, so a release that needs a further Debian package can still be installed.
  settings.installer = {"/usr/bin/pkexec", "/usr/bin/apt-get", "install", "--yes", "--no-remove"};
  return settings;
}

}  // namespace dw
