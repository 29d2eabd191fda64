// The shipped installer: root's own folder, the system's apt-get, the key and version it was built with.
#include "install_update.h"
#include "update/build_settings.h"

namespace dw {

InstallerSettings installer_settings() {
  InstallerSettings settings;
  settings.folder = "/var/lib/driftwork-update";
  settings.apt_get = "/usr/bin/apt-get";
  settings.public_key = update_build::kPublicKey;
  settings.installed_version = update_build::kVersion;
  return settings;
}

}  // namespace dw
