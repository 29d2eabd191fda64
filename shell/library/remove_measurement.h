// `remove_measurement`: delete one entry of the library.
#pragma once

#include <string>

#include "../last_state.h"
#include "../reply.h"

namespace dw {

Reply remove_measurement(const std::string& key, LastState& last);

}  // namespace dw
