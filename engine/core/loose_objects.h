// libgit2 1.5 spins forever inflating a truncated loose object. Checking each loose object with zlib
// before libgit2 reads it turns that into a failure that names the object.
#pragma once
#include <git2.h>

namespace dw {

// Puts the check in front of every read of this repository handle's objects.
void guard_loose_objects(git_repository* repo);

}  // namespace dw
