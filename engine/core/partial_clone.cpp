/*
 * Turns a failed object read into a Failure, looking into the repository's configuration only when
 * the object was not found, so successful reads cost nothing extra.
 */
#include "partial_clone.h"

#include "git_handles.h"

namespace dw {

namespace {

// As git recognises one: a remote marked as a promisor, or the older extension naming one.
bool is_partial_clone(git_repository* repo) {
  git_config* raw = nullptr;
  // Without a readable configuration the answer is no, and the caller falls back to git_check's
  // message.
  if (git_repository_config_snapshot(&raw, repo) < 0) return false;
  GitPtr<git_config, git_config_free> config(raw);
  bool partial = false;
  git_config_foreach_match(
      config.get(), "^(remote\\..+\\.promisor|extensions\\.partialclone)$",
      [](const git_config_entry* entry, void* found) {
        int on = 0;
        std::string name = entry->name;
        // The extension counts by being present at all; a remote's promisor entry must also parse
        // as true, so "promisor = false" does not count.
        if (name.rfind("extensions.", 0) == 0 || (git_config_parse_bool(&on, entry->value) == 0 && on))
          *static_cast<bool*>(found) = true;
        return 0;
      },
      &partial);
  return partial;
}

}  // namespace

void check_object_read(int rc, git_repository* repo, const std::string& what) {
  if (rc == GIT_ENOTFOUND && is_partial_clone(repo))
    throw Failure("The repository is a partial clone whose file contents are not all present; a full clone of it "
                  "(git clone without --filter) can be measured.");
  git_check(rc, what);
}

}  // namespace dw
