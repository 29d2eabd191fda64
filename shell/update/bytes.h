// Bytes held in memory: a manifest, a package, a key or signature record.
#pragma once

#include <cstdint>
#include <vector>

namespace dw {

using Bytes = std::vector<std::uint8_t>;

}  // namespace dw
