#include "update_settings.h"

#include "update/build_settings.h"

namespace dw {

UpdateSettings default_update_settings(const std::string& installer) {
  UpdateSettings settings;
  settings.current_version = update_build::kVersion;
  settings.endpoint = std::string("https://") + update_build::kHost + "/downloads/latest.json";
  settings.public_key = update_build::kPublicKey;
  settings.target = update_build::kTarget;
  // The installer checks the release again as root, on bytes no program of the user can reach.
  settings.installer = {"/usr/bin/pkexec", installer};
  return settings;
}

}  // namespace dw
