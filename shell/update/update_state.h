// `Updating`: what the update service knows right now, and the record the page reads of it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "updater.h"

namespace dw {

namespace updating {

struct Looking {};
struct UpToDate {};
struct Failed {};
struct Downloading {
  std::string version;
};
struct Ready {
  Update update;
  Bytes package;  // verified; in memory until it is installed
};

}  // namespace updating

using UpdateState =
    std::variant<updating::Looking, updating::UpToDate, updating::Failed, updating::Downloading, updating::Ready>;

// {"current": …} plus the members of the state: looking, failed, version and ready, asks_password.
nlohmann::json state_record(const UpdateState& state, const std::string& current_version);

}  // namespace dw
