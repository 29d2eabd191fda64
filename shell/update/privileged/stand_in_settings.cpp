// The installer as the tests run it, as their own user: the same check and hand-over, with the folder,
// apt-get, key and installed version the test gives in the environment. Never installed.
#include <cstdlib>

#include "install_update.h"

namespace dw {

namespace {

std::string from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

InstallerSettings installer_settings() {
  InstallerSettings settings;
  settings.folder = from_environment("DW_TEST_INSTALL_FOLDER");
  settings.apt_get = from_environment("DW_TEST_APT_GET");
  settings.public_key = from_environment("DW_TEST_PUBLIC_KEY");
  settings.installed_version = from_environment("DW_TEST_INSTALLED_VERSION");
  settings.require_root = false;
  return settings;
}

}  // namespace dw
