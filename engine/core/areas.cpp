/*
 * Sorts units into areas by category and, for code, by the weight of their component. The heaviest
 * component names the main area, and others with enough added lines get areas of their own. The
 * remaining code falls to the main area through a failed map lookup, so small components need no
 * entry.
 */
#include "areas.h"

#include <algorithm>
#include <map>

namespace dw {

namespace {

constexpr const char* kFurtherColors[] = {"#2f6f9f", "#7d5fb8", "#4f9c8a", "#5c8fb0", "#8a6fa0"};
constexpr size_t kMaxFurther = 5;
constexpr double kOwnWeight = 0.10;  // a component with a tenth of the code lines is drawn apart

// Code lines each component received over the window.
std::map<std::string, long> component_weights(const UnitTable& table) {
  std::map<std::string, long> weight;
  // Adding 0 enters components that gained no lines, so they can still be ranked and name the main
  // area.
  for (const Unit& u : table.units)
    if (is_code(u.category)) weight[u.component] += 0;
  for (const auto& commit : table.commit_changes)
    for (const UnitChange& ch : commit) {
      const Unit& u = table.units[ch.unit];
      if (is_code(u.category)) weight[u.component] += ch.add;
    }
  return weight;
}

}  // namespace

std::vector<Area> assign_areas(UnitTable& table) {
  std::map<std::string, long> weight = component_weights(table);
  long total = 0;
  for (auto& [name, w] : weight) total += w;
  // The map yields names in order with "" first, and the stable sort keeps that order on ties.
  std::vector<std::pair<std::string, long>> ranked(weight.begin(), weight.end());
  // Heaviest first; on a tie the main code ("") and then the name decide.
  std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.second > b.second; });

  std::string main_component = ranked.empty() ? "" : ranked.front().first;
  std::string main_name = main_component.empty() ? "core" : main_component;
  std::map<std::string, std::string> area_of_component;  // components not listed join the main area
  std::vector<Area> areas{{main_name, "#3a8ea0", 58, 22, 2, 2.4}};
  for (auto& [component, w] : ranked) {
    // The main area is already in the list, so a size of 6 means five further areas and all
    // colours used.
    if (component == main_component || areas.size() > kMaxFurther) continue;
    // With weights 700, 200 and 60 the total is 960 and the limit 96: 200 gets its own area, 60
    // joins the main one.
    if (total == 0 || double(w) < kOwnWeight * double(total)) continue;
    std::string name = component.empty() ? "core" : component;
    // "" and a component really called "core" share a name; the lighter one merges into the main
    // area.
    if (name == main_name) continue;
    area_of_component[component] = name;
    areas.push_back({name, kFurtherColors[areas.size() - 1], 100, 12, 2, 2.2});
  }
  areas.push_back({"tests", "#5a9a5c", 135, 10, 1, 1.9});
  areas.push_back({"docs", "#c9932e", 162, 12, 1, 1.7});
  areas.push_back({"tooling", "#8c6f58", 186, 8, 1, 1.4});

  for (Unit& u : table.units) {
    switch (u.category) {
      case Category::Tests: u.area = "tests"; break;
      case Category::Docs: u.area = "docs"; break;
      case Category::Tooling: u.area = "tooling"; break;
      case Category::Code: {
        auto it = area_of_component.find(u.component);
        u.area = it == area_of_component.end() ? main_name : it->second;
      }
    }
  }
  return areas;
}

}  // namespace dw
