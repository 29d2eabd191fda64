// `code_file`: the code snapshot of one unit of the current measurement.
#pragma once

#include <cstdint>

#include "../last_state.h"
#include "../reply.h"

namespace dw {

// The JSON text of code/{unit}.json.gz (or of a plain code/{unit}.json) in the current entry, or null when
// there is none.
Reply code_file(std::uint32_t unit, const LastState& last);

}  // namespace dw
