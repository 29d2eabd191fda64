// RAII owners for libgit2 handles and the one place where libgit2 errors become Failures.
#pragma once
#include <git2.h>

#include <cstring>
#include <memory>
#include <string>

#include "failure.h"
#include "loose_objects.h"
#include "partial_clone.h"

namespace dw {

template <typename T, void (*Free)(T*)>
struct GitDeleter {
  void operator()(T* p) const { Free(p); }
};
template <typename T, void (*Free)(T*)>
using GitPtr = std::unique_ptr<T, GitDeleter<T, Free>>;

using RepoPtr = GitPtr<git_repository, git_repository_free>;
using CommitPtr = GitPtr<git_commit, git_commit_free>;
using TreePtr = GitPtr<git_tree, git_tree_free>;
using BlobPtr = GitPtr<git_blob, git_blob_free>;
using DiffPtr = GitPtr<git_diff, git_diff_free>;
using PatchPtr = GitPtr<git_patch, git_patch_free>;

// Keeps libgit2 initialised for as long as it lives. The engine only reads, and reads every tree and
// blob of the window: like git itself it does not re-hash what it reads (zlib's checksum still guards
// against damage).
struct GitLibrary {
  GitLibrary() {
    git_libgit2_init();
    git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    // Whether a repository owned by another user may be read is git's own verdict, asked before the
    // core starts: libgit2 1.5 does not read safe.directory as git does.
    git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 0);
    // Each object is read once, or kept by its reader (the tree walk keeps the trees it compares next):
    // libgit2's own cache would only hold every tree and commit of a long history until the end.
    git_libgit2_opts(GIT_OPT_ENABLE_CACHING, 0);
  }
  ~GitLibrary() { git_libgit2_shutdown(); }
  GitLibrary(const GitLibrary&) = delete;
  GitLibrary& operator=(const GitLibrary&) = delete;
};

// For hash containers keyed by object id.
struct OidHash {
  size_t operator()(const git_oid& o) const {
    size_t h;
    std::memcpy(&h, o.id, sizeof h);
    return h;
  }
};
struct OidEq {
  bool operator()(const git_oid& a, const git_oid& b) const { return git_oid_equal(&a, &b); }
};

inline std::string git_error_text() {
  const git_error* e = git_error_last();
  return e && e->message ? e->message : "unknown error";
}

// Throws a Failure "{what}: {libgit2's message}." when rc is an error; where the objects themselves
// failed to read, the sentence points to `git fsck`.
inline void git_check(int rc, const std::string& what) {
  if (rc >= 0) return;
  const git_error* e = git_error_last();
  std::string text = git_error_text();
  bool damaged = e && (e->klass == GIT_ERROR_ZLIB || e->klass == GIT_ERROR_ODB) && text.find("git fsck") == std::string::npos;
  throw Failure(what + ": " + text + (damaged ? "; the repository may be damaged, and `git fsck` lists what is wrong." : "."));
}

inline RepoPtr open_repository(const std::string& path) {
  git_repository* repo = nullptr;
  int rc = git_repository_open_ext(&repo, path.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr);
  if (rc < 0) throw Failure(path + " is not a git repository (" + git_error_text() + ").");
  RepoPtr owned(repo);
  guard_loose_objects(repo);
  return owned;
}

inline BlobPtr lookup_blob(git_repository* repo, const git_oid& oid) {
  git_blob* blob = nullptr;
  check_object_read(git_blob_lookup(&blob, repo, &oid), repo, "A file's content could not be read");
  return BlobPtr(blob);
}

inline std::string_view blob_text(const git_blob* blob) {
  return {static_cast<const char*>(git_blob_rawcontent(blob)), static_cast<size_t>(git_blob_rawsize(blob))};
}

}  // namespace dw
