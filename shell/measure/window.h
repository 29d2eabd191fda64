// Which commits a measurement covers, as the page asks for them: {"last": N}, {"first": N}, {"all": true}
// or {"since": "YYYY-MM-DD", "until": "YYYY-MM-DD"} (either date may be left out).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dw {

// Far past any repository's length; the engine keeps the same bound.
inline constexpr std::uint64_t kMaxWindowCount = 100'000'000;

struct MeasureWindow {
  nlohmann::json asked;  // the checked request, kept in the entry's meta so it can be measured again
  std::vector<std::string> engine_arguments;  // --last N, --first N, --all, --since D, --until D
};

// The checked window, or the sentence that refuses it.
std::variant<MeasureWindow, std::string> read_window(const nlohmann::json& value);

}  // namespace dw
