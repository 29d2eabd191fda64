// git's replace refs: refs/replace/X names the object read in place of X (`git replace`, and grafts made
// with `git replace --graft`). git log honours them unless told not to; so does the history walk.
#pragma once
#include <git2.h>

#include <unordered_map>

#include "git_handles.h"

namespace dw {

class ReplaceRefs {
 public:
  // Empty where the repository has none, or where core.useReplaceRefs or GIT_NO_REPLACE_OBJECTS turn
  // them off.
  static ReplaceRefs read(git_repository* repo);

  bool empty() const { return replaced_.empty(); }
  // The object whose content stands for `oid`: its replacement, else itself.
  const git_oid& content_of(const git_oid& oid) const {
    auto it = replaced_.find(oid);
    return it == replaced_.end() ? oid : it->second;
  }

 private:
  std::unordered_map<git_oid, git_oid, OidHash, OidEq> replaced_;
};

}  // namespace dw
