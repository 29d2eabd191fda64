// Text helpers for UTF-8 strings that come from files, processes and the page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

bool is_valid_utf8(std::string_view text);

// Invalid byte sequences become U+FFFD, so the result can travel as a JSON string.
std::string make_valid_utf8(std::string_view text);

// Removes Unicode white space (the White_Space property) from both ends.
std::string trim_space(std::string_view text);

// Splits at runs of Unicode white space, drops empty pieces and joins them with single spaces.
std::string collapse_space(std::string_view text);

// The first `count` characters (code points) of valid UTF-8 text.
std::string first_chars(std::string_view text, std::size_t count);

}  // namespace dw
