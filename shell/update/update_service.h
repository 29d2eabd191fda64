// The update service: the background check, the state `Updating` and the page's three commands.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "../reply.h"
#include "update_settings.h"

namespace dw {

inline constexpr const char* kStillDownloading = "The update is still downloading.";
inline constexpr const char* kCouldNotInstall =
    "The update could not be installed. The site has the new version to download.";

class UpdateService {
 public:
  // One diagnostic line, without its line end; the program writes them to standard error.
  using Diagnostics = std::function<void(const std::string& line)>;
  // Starts the newly installed version and ends this run.
  using Restart = std::function<void()>;

  UpdateService(UpdateSettings settings, Restart restart, Diagnostics diagnostics = write_to_standard_error);

  // The start-up check, in the background; the state is `Looking` until it ends.
  void start_check();

  nlohmann::json state() const;  // update_state
  void recheck();                // update_recheck: a new check, only after the last one ended
  Reply install();               // update_install

  static void write_to_standard_error(const std::string& line);

 private:
  struct Core;
  // Shared with the check's thread, which is never waited for: the program may end while it runs.
  std::shared_ptr<Core> core_;
};

}  // namespace dw
