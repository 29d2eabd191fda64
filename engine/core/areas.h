// Areas: the main code area first, further code components, then tests, docs and tooling.
#pragma once
#include <string>
#include <vector>

#include "units.h"

namespace dw {

struct Area {
  std::string name, color;
  double r, jitter;
  int heads;
  double L;
};

// Sets every unit's area and answers the areas in drawing order.
std::vector<Area> assign_areas(UnitTable& table);

}  // namespace dw
