// How much of the code the window added was later rewritten, and how soon.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "line_origins.h"

namespace dw {

nlohmann::ordered_json correction(const std::string& short_name, const LineTally& tally);

}  // namespace dw
