#include "update_service.h"

#include <cstdio>
#include <mutex>
#include <thread>

#include "package_installer.h"
#include "update_state.h"
#include "updater.h"

namespace dw {

namespace {

// Diagnostics are single lines; a line break in a manifest's address must not start a line of its own.
std::string one_line(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return text;
}

}  // namespace

struct UpdateService::Core {
  UpdateSettings settings;
  Restart restart;
  Diagnostics diagnostics;

  // Held only to read or replace the state, never across the network or an installation.
  mutable std::mutex mutex;
  UpdateState state = updating::Looking{};

  void store(UpdateState next) {
    std::lock_guard lock(mutex);
    state = std::move(next);
  }

  void check() {
    std::string error;
    const auto updater = Updater::build(settings, error);
    if (!updater) {
      diagnostics("update check: " + error);
      return store(updating::Failed{});
    }
    const CheckResult result = updater->check();
    if (const auto* failure = std::get_if<CheckError>(&result)) {
      diagnostics("update check: " + failure->message);
      return store(updating::Failed{});
    }
    if (std::holds_alternative<NoUpdate>(result)) return store(updating::UpToDate{});
    const Update& update = std::get<Update>(result);
    store(updating::Downloading{update.version});
    auto package = updater->download(update, error);
    if (!package) {
      diagnostics("update download: " + error);
      return store(updating::Failed{});
    }
    store(updating::Ready{update, std::move(*package)});
  }
};

UpdateService::UpdateService(UpdateSettings settings, Restart restart, Diagnostics diagnostics)
    : core_(std::make_shared<Core>()) {
  core_->settings = std::move(settings);
  core_->restart = std::move(restart);
  core_->diagnostics = [write = std::move(diagnostics)](const std::string& line) { write(one_line(line)); };
}

void UpdateService::write_to_standard_error(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void UpdateService::start_check() {
  std::thread([core = core_] { core->check(); }).detach();
}

nlohmann::json UpdateService::state() const {
  std::lock_guard lock(core_->mutex);
  return state_record(core_->state, core_->settings.current_version);
}

void UpdateService::recheck() {
  {
    std::lock_guard lock(core_->mutex);
    // Only a finished check stores these two, so a running check is never doubled.
    if (!std::holds_alternative<updating::UpToDate>(core_->state) &&
        !std::holds_alternative<updating::Failed>(core_->state)) {
      return;
    }
    core_->state = updating::Looking{};
  }
  start_check();
}

Reply UpdateService::install() {
  std::optional<updating::Ready> ready;
  {
    std::lock_guard lock(core_->mutex);
    // Any other state stays as it is: taking it out would leave `Looking` with no check to end it.
    if (auto* found = std::get_if<updating::Ready>(&core_->state)) {
      ready = std::move(*found);
      core_->state = updating::Looking{};
    }
  }
  if (!ready) return Reply::fail(kStillDownloading);
  if (const auto error = install_package(core_->settings.installer, ready->update.version,
                                         ready->update.package.signature, ready->package)) {
    core_->diagnostics("update install: " + *error);
    // The package is gone from memory; a recheck fetches it again.
    core_->store(updating::Failed{});
    return Reply::fail(kCouldNotInstall);
  }
  core_->restart();
  return Reply::ok();
}

}  // namespace dw
