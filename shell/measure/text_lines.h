// Lines of process output: split at "\n", a "\r" before it dropped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

std::vector<std::string> split_lines(std::string_view text);

// Reads `fd` to its end in 8 KiB reads and hands over each line (the last one may lack its
// "\n"). Stops early when `take` answers false, and at a read error.
void read_lines(int fd, const std::function<bool(std::string&)>& take);

// Reads `fd` to its end; a read error gives an empty text.
std::string read_all(int fd);

}  // namespace dw
