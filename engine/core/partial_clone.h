// A partial clone (git clone --filter=...) leaves out objects that git fetches when it needs them; the
// engine only reads, so a left-out object is a reason to say, not damage.
#pragma once
#include <git2.h>

#include <string>

namespace dw {

// git_check's Failure, unless rc says an object is missing from a partial clone: then the sentence
// says so and that a full clone can be measured.
void check_object_read(int rc, git_repository* repo, const std::string& what);

}  // namespace dw
