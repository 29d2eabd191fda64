// The bridge's first look at a call text: one too long or too deeply nested is refused before it is parsed,
// so no text from a page can make the JSON tree's recursive copies and dumps run out of stack.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dw {

// The page's calls carry a target, a key, an address or a unit: far below either limit.
inline constexpr std::size_t kMaxCallBytes = std::size_t(1) << 20;
inline constexpr int kMaxCallDepth = 32;

// Nothing when the text is within both limits; else the bridge's own error text for the page.
std::optional<std::string> refuse_call_text(std::string_view text);

}  // namespace dw
