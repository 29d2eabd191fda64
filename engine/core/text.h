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
int count_line_breaks(std::string_view text);

// Hash of a line with white space trimmed at both ends; every blank line hashes to kBlankLine.
inline constexpr uint64_t kBlankLine = 1;
uint64_t line_key(std::string_view line);

// Each maximal invalid subpart (a bad byte, or the valid start of a sequence cut short) becomes one
// U+FFFD, as Unicode recommends and as Python and the JSON writer decode: every text we write is valid
// UTF-8, and messages, paths and lines are repaired alike.
std::string valid_utf8(std::string_view bytes);

// A path as an id: valid UTF-8 unchanged but for the backslash, which is doubled; each byte of an
// invalid subpart written as git quotes it (caf\351.py). Names differing only in such bytes stay apart,
// and so does a name that holds the characters \351 themselves.
std::string path_id(std::string_view bytes);

// git's own test: binary when a NUL byte lies in the first 8,000 bytes.
bool is_binary_content(std::string_view bytes);
// Number of code points of valid UTF-8 text.
int utf8_length(std::string_view text);

std::string_view trim(std::string_view s);

}  // namespace dw
