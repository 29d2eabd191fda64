// `open_measurement` and `last_measurement`: reopening a kept measurement.
#pragma once

#include <string>

#include "../last_state.h"
#include "../reply.h"

namespace dw {

// The entry's document text; the entry becomes the current measurement.
Reply open_measurement(const std::string& key, LastState& last);

// The key in the library's `last` file when it names an entry that still has its document, else null.
Reply last_measurement();

}  // namespace dw
