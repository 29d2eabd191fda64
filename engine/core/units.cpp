/*
 * Builds the unit table in two passes: the first collects the paths to leave out, the second
 * numbers the others and records their changes. Units and change entries refer to each other by
 * index. Each entry also points into `diffs`, which must therefore outlive the table unchanged.
 */
#include "units.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "text.h"

namespace dw {

UnitTable build_units(const std::vector<std::vector<FileChange>>& diffs) {
  std::unordered_set<std::string> binary;
  for (const auto& commit : diffs)
    for (const FileChange& f : commit)
      if (f.binary || f.no_kind) binary.insert(f.path);

  UnitTable table;
  table.commit_changes.resize(diffs.size());
  std::unordered_map<std::string, int> number;
  for (size_t c = 0; c < diffs.size(); ++c) {
    for (const FileChange& f : diffs[c]) {
      if (binary.count(f.path)) continue;
      // An existing path keeps its number; a fresh one gets the index that the `push_back` below
      // fills.
      auto [it, fresh] = number.emplace(f.path, static_cast<int>(table.units.size()));
      if (fresh) {
        Unit u;
        u.id = path_id(f.path);
        // A script keeps the kind its name or folder gives it (bin/, ci/ make tooling), else its language's.
        std::optional<PathClass> by_name = classify_path(f.path);
        PathClass cls = by_name ? *by_name : *classify_path(kind_path(f));
        u.category = cls.category;
        u.component = cls.component;
        u.language = language_of_path(kind_path(f));
        u.first_commit = static_cast<int>(c);
        table.units.push_back(std::move(u));
      }
      UnitChange ch;
      ch.unit = it->second;
      ch.add = f.added;
      ch.del = f.deleted;
      ch.lines = f.has_new ? f.new_lines : 0;
      // With 5 added, 3 deleted, `added_w` 4 and `deleted_w` 3 this is 1; a negative result
      // becomes 0.
      ch.cos = std::max(0, f.added + f.deleted - f.added_w - f.deleted_w);
      ch.hunks = f.hunks;
      ch.file = &f;
      auto& list = table.commit_changes[c];
      // The list's size is taken before the entry is pushed, so it is that entry's index.
      table.units[ch.unit].changes.push_back({static_cast<int>(c), static_cast<int>(list.size())});
      list.push_back(std::move(ch));
    }
  }
  return table;
}

}  // namespace dw
