// Turning a failed engine run's standard error into one sentence for the user.
#pragma once

#include <string>
#include <string_view>

namespace dw {

inline constexpr std::size_t kErrorExcerptLimit = 240;

std::string engine_failure_message(std::string_view standard_error);

}  // namespace dw
