// The program's command line: it takes no arguments of its own beyond --help and --version, and
// passes the toolkit's display options on.
#pragma once

#include <optional>

namespace dw {

// Answers --help and --version, and refuses unknown options and arguments, on the standard streams.
// The exit status when the program should end now; nothing when it should start its window.
std::optional<int> answer_command_line(int& argc, char**& argv);

}  // namespace dw
