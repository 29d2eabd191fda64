// The complexity snapshot after every commit, each entry holding only what changed.
#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "code_files.h"

namespace dw {

// Entry 0 is the whole snapshot after commit 0; later entries list changed triples and, with null,
// the units that left. A unit is present while its language is parsed and it has lines.
nlohmann::ordered_json complexity_changes(const UnitTable& table, const std::vector<UnitCode>& code);

}  // namespace dw
