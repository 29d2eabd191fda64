// Update settings for a program that tests start: its check asks a loopback port where nothing answers,
// so it ends at once and reaches nothing outside this machine.
#pragma once

#include "update/update_settings.h"

namespace dw::e2e {

inline UpdateSettings quiet_update_settings() {
  UpdateSettings settings = default_update_settings();
  settings.endpoint = "https://127.0.0.1:9/downloads/latest.json";
  settings.installer = {"/bin/false"};  // never the real privilege prompt
  return settings;
}

}  // namespace dw::e2e
