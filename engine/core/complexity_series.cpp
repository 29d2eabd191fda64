/*
 * Turns complexity triples stored per unit into a list of differences, one object per commit. A
 * first pass regroups the triples by commit; a second walks the commits in order against a running
 * snapshot and writes only what differs from it.
 */
#include "complexity_series.h"

#include <map>

namespace dw {

using ojson = nlohmann::ordered_json;

ojson complexity_changes(const UnitTable& table, const std::vector<UnitCode>& code) {
  size_t n = table.commit_changes.size();
  std::vector<std::map<int, std::optional<Triple>>> at_commit(n);  // unit -> triple after the commit
  for (size_t u = 0; u < table.units.size(); ++u) {
    const auto& refs = table.units[u].changes;
    for (size_t i = 0; i < refs.size(); ++i) {
      const UnitChange& ch = table.commit_changes[refs[i].commit][refs[i].index];
      // Triples run parallel to the unit's changes, so index i must be valid in both.
      std::optional<Triple> t = code[u].triples[i];
      if (ch.lines <= 0) t.reset();
      at_commit[refs[i].commit][static_cast<int>(u)] = t;
    }
  }
  std::map<int, Triple> current;
  ojson out = ojson::array();
  for (size_t c = 0; c < n; ++c) {
    ojson entry = ojson::object();
    for (auto& [unit, t] : at_commit[c]) {
      auto it = current.find(unit);
      std::string key = std::to_string(unit);
      if (!t) {
        // Null is written only for a unit the snapshot still holds.
        if (it != current.end()) {
          entry[key] = nullptr;
          current.erase(it);
        }
      } else if (it == current.end() || !(it->second == *t)) {
        entry[key] = ojson::array({t->peak, t->mean, t->long_functions});
        current[unit] = *t;
      }
    }
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace dw
