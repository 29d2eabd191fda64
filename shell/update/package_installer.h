// Hands a verified package to the privileged package installer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bytes.h"

namespace dw {

// Writes the package to a file in a new private temporary folder (readable by this user only), runs
// `installer` with that file's path added, and removes both again. Nothing on success, else why not.
std::optional<std::string> install_package(const std::vector<std::string>& installer, const Bytes& package);

}  // namespace dw
