// Text helpers: lines as git counts them, content hashes for matching moved lines, UTF-8 repair.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

// Lines without their terminators ("\n", or "\r\n"); a final line without "\n" still counts.
std::vector<std::string_view> split_lines(std::string_view text);
int count_lines(std::string_view text);

// Hash of a line with white space trimmed at both ends; every blank line hashes to kBlankLine.
inline constexpr uint64_t kBlankLine = 1;
uint64_t line_key(std::string_view line);

// Invalid UTF-8 sequences become U+FFFD, so every text we write is valid UTF-8.
std::string valid_utf8(std::string_view bytes);
// Number of code points of valid UTF-8 text.
int utf8_length(std::string_view text);

std::string_view trim(std::string_view s);

}  // namespace dw
