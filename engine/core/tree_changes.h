// The files a commit changed, found by walking its tree and its parent's side by side and skipping
// every subtree whose id did not change.
#pragma once
#include <git2.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "file_change.h"
#include "git_handles.h"
#include "history.h"

namespace dw {

// One per thread. Feeding it neighbouring commits in order lets it reuse the trees it just read:
// a commit's parent is mostly the commit before it.
class TreeChanges {
 public:
  explicit TreeChanges(git_repository* repo) : repo_(repo) {}

  // The changed files that may be units (classify_path), in path order, with their blob ids; as
  // git's tree diff without rename detection reports them, links and submodules left out.
  std::vector<FileChange> of(const Commit& commit);

 private:
  const git_tree* tree(const git_oid& oid);
  void compare(const git_tree* old, const git_tree* now, const std::string& prefix);
  void one_side(const git_tree_entry* entry, bool old, const std::string& prefix);
  void both_sides(const git_tree_entry* old, const git_tree_entry* now, const std::string& prefix);
  void add(const std::string& path, const git_tree_entry* old, const git_tree_entry* now);

  using Trees = std::unordered_map<git_oid, TreePtr, OidHash, OidEq>;
  git_repository* repo_;
  Trees last_, current_;  // the trees the previous commit and this one used
  std::vector<FileChange> out_;
};

}  // namespace dw
