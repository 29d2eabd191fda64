/*
 * Lists the files that differ between a commit's tree and its parent's by merging two sorted entry
 * lists, level by level. compare pairs the entries, one_side and both_sides descend into subtrees
 * or pass files to add, which drops paths of no interest and fills out_. Trees are cached for two
 * generations, so one read for this commit is still at hand when the next names it as parent.
 */
#include "tree_changes.h"

#include <algorithm>

#include "paths.h"

namespace dw {

namespace {

// Modes as git reads them: the group-writable 100664 of early git is a plain file too.
git_filemode_t mode_of(const git_tree_entry* e) { return git_tree_entry_filemode(e); }

bool is_tree(const git_tree_entry* e) { return mode_of(e) == GIT_FILEMODE_TREE; }

bool is_file(const git_tree_entry* e) {
  return mode_of(e) == GIT_FILEMODE_BLOB || mode_of(e) == GIT_FILEMODE_BLOB_EXECUTABLE;
}

// File, link or submodule: the type bits of the mode.
bool same_kind(const git_tree_entry* a, const git_tree_entry* b) {
  return (mode_of(a) & 0170000) == (mode_of(b) & 0170000);
}

// git's tree order: names compared bytewise, a tree's name as if it ended in "/".
int tree_order(const git_tree_entry* a, const git_tree_entry* b) {
  const char *na = git_tree_entry_name(a), *nb = git_tree_entry_name(b);
  size_t la = std::strlen(na), lb = std::strlen(nb), common = std::min(la, lb);
  if (int c = std::memcmp(na, nb, common)) return c;
  // The first byte past the shared part decides, unsigned as in memcmp. File "a.c" comes before
  // tree "a" because '.' (46) is below '/' (47), and a file and a tree both named "a" do not
  // compare equal.
  unsigned char ca = la > common ? na[common] : is_tree(a) ? '/' : 0;
  unsigned char cb = lb > common ? nb[common] : is_tree(b) ? '/' : 0;
  return int(ca) - int(cb);
}

}  // namespace

const git_tree* TreeChanges::tree(const git_oid& oid) {
  auto here = current_.find(oid);
  if (here != current_.end()) return here->second.get();
  auto before = last_.find(oid);
  // Moving the handle leaves an empty one in last_, which of() replaces once the walk ends. The
  // git_tree itself stays where it is, so pointers already handed out survive the move and the
  // growth of the map.
  if (before != last_.end()) return current_.emplace(oid, std::move(before->second)).first->second.get();
  git_tree* raw = nullptr;
  check_object_read(git_tree_lookup(&raw, repo_, &oid), repo_, "A commit's files could not be read");
  return current_.emplace(oid, TreePtr(raw)).first->second.get();
}

std::vector<FileChange> TreeChanges::of(const Commit& commit) {
  out_.clear();
  const git_tree* now = tree(commit.tree);
  const git_tree* old = commit.parent_tree ? tree(*commit.parent_tree) : nullptr;
  compare(old, now, "");
  // Trees this commit did not use are freed here, so the cache does not grow with the length of
  // the history.
  last_ = std::move(current_);
  current_.clear();
  return std::move(out_);
}

void TreeChanges::compare(const git_tree* old, const git_tree* now, const std::string& prefix) {
  size_t n = old ? git_tree_entrycount(old) : 0, m = now ? git_tree_entrycount(now) : 0;
  for (size_t i = 0, j = 0; i < n || j < m;) {
    const git_tree_entry* a = i < n ? git_tree_entry_byindex(old, i) : nullptr;
    const git_tree_entry* b = j < m ? git_tree_entry_byindex(now, j) : nullptr;
    // A used-up side counts as greater, so the other one drains. Old {a, c} against new {b, c}
    // gives a removed, b added, then c paired with c.
    int order = !a ? 1 : !b ? -1 : tree_order(a, b);
    if (order < 0) one_side(a, true, prefix), ++i;
    else if (order > 0) one_side(b, false, prefix), ++j;
    else both_sides(a, b, prefix), ++i, ++j;
  }
}

void TreeChanges::one_side(const git_tree_entry* entry, bool old, const std::string& prefix) {
  std::string path = prefix + git_tree_entry_name(entry);
  if (is_tree(entry)) {
    const git_tree* t = tree(*git_tree_entry_id(entry));
    // With the other side null, everything below is one-sided too.
    compare(old ? t : nullptr, old ? nullptr : t, path + "/");
  } else if (is_file(entry)) {
    add(path, old ? entry : nullptr, old ? nullptr : entry);
  }
}

// A path whose kind changed (file, link, submodule) was deleted and added again, even with the same id.
void TreeChanges::both_sides(const git_tree_entry* old, const git_tree_entry* now, const std::string& prefix) {
  bool same_id = git_oid_equal(git_tree_entry_id(old), git_tree_entry_id(now));
  // Testing old is enough: tree_order gives 0 for a tree only against another tree.
  if (is_tree(old)) {
    if (!same_id)
      compare(tree(*git_tree_entry_id(old)), tree(*git_tree_entry_id(now)), prefix + git_tree_entry_name(old) + "/");
    return;
  }
  if (!same_kind(old, now)) {
    std::string path = prefix + git_tree_entry_name(old);
    if (is_file(old)) add(path, old, nullptr);
    if (is_file(now)) add(path, nullptr, now);
  } else if (!same_id && is_file(old) && is_file(now)) {
    // A change of the executable bit alone keeps the id and the kind, so it is not reported.
    add(prefix + git_tree_entry_name(old), old, now);
  }
}

void TreeChanges::add(const std::string& path, const git_tree_entry* old, const git_tree_entry* now) {
  bool script = may_be_script(path);
  if (!script && !classify_path(path)) return;
  FileChange change;
  change.path = path;
  change.script_candidate = script;
  change.has_old = old != nullptr;
  change.has_new = now != nullptr;
  if (old) change.old_oid = *git_tree_entry_id(old);
  if (now) change.new_oid = *git_tree_entry_id(now);
  out_.push_back(std::move(change));
}

}  // namespace dw
