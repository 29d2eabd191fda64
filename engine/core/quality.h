// The production code at the end of the window: size, functions, comments, duplication.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "code_files.h"

namespace dw {

inline constexpr size_t kDuplicateBlock = 6;

nlohmann::ordered_json quality(const std::string& short_name, const std::vector<UnitCode>& code);

// Share of lines that lie in a block of kDuplicateBlock lines appearing more than once.
double duplicated_share(const std::vector<const std::vector<uint64_t>*>& files);

}  // namespace dw
