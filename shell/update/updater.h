// The self-update facility: asks the endpoint for a newer version, then fetches and verifies its package.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "manifest.h"
#include "minisign.h"
#include "update_settings.h"

namespace dw {

// A newer version offered by the manifest, with its package for this build's target.
struct Update {
  std::string version;
  std::string notes;
  PlatformPackage package;
};

struct NoUpdate {};
struct CheckError {
  std::string message;
};
using CheckResult = std::variant<CheckError, NoUpdate, Update>;

class Updater {
 public:
  // Nothing, with `error` set, when the settings cannot make an updater (a malformed key, a bad endpoint).
  static std::optional<Updater> build(const UpdateSettings& settings, std::string& error);

  CheckResult check() const;
  // The package's bytes once they are verified against the key; else nothing, with `error` set.
  std::optional<Bytes> download(const Update& update, std::string& error) const;

 private:
  Updater(UpdateSettings settings, PublicKey key) : settings_(std::move(settings)), key_(key) {}

  UpdateSettings settings_;
  PublicKey key_;
};

}  // namespace dw
