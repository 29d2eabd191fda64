// git's own lists that change what a commit's parents are: `shallow`, where a clone cut the history,
// and `info/grafts`, whose lines give commits other parents (git log honours both).
#pragma once
#include <git2.h>

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "git_handles.h"

namespace dw {

struct ParentLists {
  std::unordered_set<git_oid, OidHash, OidEq> shallow;  // their parents are not in the repository
  std::unordered_map<git_oid, std::vector<git_oid>, OidHash, OidEq> grafts;  // a commit's parents instead

  bool empty() const { return shallow.empty() && grafts.empty(); }
};

// Throws a Failure naming a list that is not a regular file or is far too large to be one.
ParentLists read_parent_lists(git_repository* repo);

}  // namespace dw
