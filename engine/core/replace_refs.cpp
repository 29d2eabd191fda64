#include "replace_refs.h"

#include <cstdlib>
#include <cstring>

namespace dw {

namespace {

bool replace_refs_wanted(git_repository* repo) {
  if (std::getenv("GIT_NO_REPLACE_OBJECTS")) return false;
  git_config* raw = nullptr;
  if (git_repository_config_snapshot(&raw, repo) < 0) return true;
  GitPtr<git_config, git_config_free> config(raw);
  int use = 1;
  // A setting that is absent or cannot be read as a boolean counts as on, which is git's default.
  return git_config_get_bool(&use, config.get(), "core.useReplaceRefs") < 0 || use;
}

}  // namespace

ReplaceRefs ReplaceRefs::read(git_repository* repo) {
  ReplaceRefs refs;
  if (!replace_refs_wanted(repo)) return refs;
  struct Walk {
    git_repository* repo;
    ReplaceRefs* refs;
  } walk{repo, &refs};
  git_reference_foreach_glob(
      repo, "refs/replace/*",
      [](const char* name, void* payload) {
        auto* w = static_cast<Walk*>(payload);
        const char* hex = name + std::strlen("refs/replace/");
        git_oid replaced, replacement;
        // git_oid_fromstr reads a fixed number of digits, so the length test is what rejects
        // longer names.
        if (std::strlen(hex) == GIT_OID_HEXSZ && git_oid_fromstr(&replaced, hex) == 0 &&
            git_reference_name_to_id(&replacement, w->repo, name) == 0)
          w->refs->replaced_.emplace(replaced, replacement);
        return 0;
      },
      &walk);
  return refs;
}

}  // namespace dw
