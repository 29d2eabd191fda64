// `measurements`: the library's entries, newest first.
#pragma once

#include "../last_state.h"
#include "../reply.h"

namespace dw {

// An array of objects: the members of each entry's meta.json plus `key` and `open`.
Reply measurements(const LastState& last);

}  // namespace dw
