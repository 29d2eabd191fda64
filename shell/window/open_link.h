#pragma once

#include <string>

#include "reply.h"

namespace dw {

// Only web addresses leave the program, handed to the user's default browser without waiting for it.
Reply open_link(const std::string& url);

}  // namespace dw
