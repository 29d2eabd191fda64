// Hands a downloaded release to the privileged installer, which checks it again itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bytes.h"

namespace dw {

// Runs `installer` with `version` added and gives it, on standard input only, the signature line and the
// package bytes: nothing is written to a file another program of the user could change. Nothing on
// success, else why not.
std::optional<std::string> install_package(const std::vector<std::string>& installer, const std::string& version,
                                           const std::string& signature, const Bytes& package);

}  // namespace dw
