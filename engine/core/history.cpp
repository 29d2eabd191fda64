#include "history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

#include "commit_graph.h"
#include "commit_record.h"
#include "failure.h"
#include "git_handles.h"
#include "parent_lists.h"
#include "progress.h"
#include "text.h"

namespace dw {

namespace {

using OidSet = std::unordered_set<git_oid, OidHash, OidEq>;

std::string hex_of(const git_oid& oid) {
  char hex[GIT_OID_HEXSZ + 1];
  return git_oid_tostr(hex, sizeof hex, &oid);
}

struct Node {
  git_oid oid;
  git_oid tree;
  std::vector<git_oid> parents;  // as grafts give them; none where the shallow file cuts them
  bool merge = false;            // by the commit's own record, even where a shallow clone cut its parents
};

Node node_of(git_odb* odb, const git_oid& oid, const ParentLists& lists, const ReplaceRefs& replace) {
  CommitRecord commit = read_commit_record(odb, replace.content_of(oid));
  auto graft = lists.grafts.find(oid);
  if (graft != lists.grafts.end()) commit.parents = graft->second;
  Node node{oid, commit.tree, {}, commit.parents.size() > 1};
  if (lists.shallow.count(oid)) return node;
  for (const git_oid& p : commit.parents) {
    // Only the shallow file may cut the history; elsewhere git log stops at a missing parent too.
    if (!git_odb_exists(odb, &p))
      throw Failure("The commit " + hex_of(oid) + " names the parent " + hex_of(p) +
                    ", which the repository does not hold, and the repository is not a shallow clone that "
                    "would explain it; `git fsck` in the repository lists what is missing.");
    node.parents.push_back(p);
  }
  return node;
}

// A commit the commit-graph holds, with its parents as the graph names them: the graph holds every
// parent of a commit it holds.
std::optional<Node> node_in_graph(const CommitGraph& graph, const git_oid& oid) {
  std::optional<uint32_t> place = graph.find(oid);
  if (!place) return std::nullopt;
  Node node{oid, graph.tree(*place), {}, false};
  for (uint32_t p : graph.parents(*place)) node.parents.push_back(graph.oid(p));
  node.merge = node.parents.size() > 1;
  return node;
}

// git leaves its commit-graph aside where grafts, replace refs or a shallow boundary change what the
// parents are.
std::optional<CommitGraph> usable_commit_graph(git_repository* repo, const ParentLists& lists,
                                               const ReplaceRefs& replace) {
  if (!lists.empty() || !replace.empty()) return std::nullopt;
  return CommitGraph::open(std::string(git_repository_commondir(repo)) + "objects");
}

// Post-order walk from HEAD, first parents first: every commit comes after all its parents. The
// history's length is unknown until the walk ends: progress counts the commits read against those
// known so far (read, or named as a parent by one that was).
std::vector<Node> commits_in_history_order(git_repository* repo, const git_oid& head, const ReplaceRefs& replace,
                                           Stage& progress) {
  ParentLists lists = read_parent_lists(repo);
  std::optional<CommitGraph> graph = usable_commit_graph(repo, lists, replace);
  git_odb* raw_odb = nullptr;
  git_check(git_repository_odb(&raw_odb, repo), "The repository's objects could not be opened");
  GitPtr<git_odb, git_odb_free> odb(raw_odb);
  OidSet seen, known{head};
  auto node = [&](const git_oid& oid) {
    seen.insert(oid);
    std::optional<Node> in_graph = graph ? node_in_graph(*graph, oid) : std::nullopt;
    Node n = in_graph ? std::move(*in_graph) : node_of(odb.get(), oid, lists, replace);
    known.insert(n.parents.begin(), n.parents.end());
    progress.update(seen.size(), known.size());
    return n;
  };
  std::vector<Node> order;
  struct Frame {
    Node node;
    size_t next = 0;
  };
  std::vector<Frame> stack;
  stack.push_back({node(head)});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.node.parents.size()) {
      git_oid p = top.node.parents[top.next++];
      if (!seen.count(p)) stack.push_back({node(p)});
      continue;
    }
    order.push_back(std::move(top.node));
    stack.pop_back();
  }
  return order;
}

void split_message(const std::string& raw, Commit& c) {
  std::string msg = valid_utf8(raw);
  size_t nl = msg.find('\n');
  c.subject = std::string(trim(msg.substr(0, nl)));
  c.body = nl == std::string::npos ? "" : std::string(trim(std::string_view(msg).substr(nl + 1)));
}

// ISO 8601 with four-digit years: author-local times before 0000-01-01T00:00:00 or after
// 9999-12-31T23:59:59 are moved to that bound, so every figure of the commit reads the same time. An
// offset of a day or more has no ISO 8601 form: such a time is measured at UTC.
constexpr int kMaxOffset = 23 * 60 + 59;
constexpr int64_t kFirstWritable = -62167219200, kLastWritable = 253402300799;

int64_t clamp_to_writable_years(int64_t time, int offset_minutes) {
  int64_t offset = int64_t(offset_minutes) * 60;
  if (time > kLastWritable - offset) return kLastWritable - offset;
  if (time < kFirstWritable - offset) return kFirstWritable - offset;
  return time;
}

// As git abbreviates: at least 7 digits, more where needed to name one object of the repository. A
// commit libgit2 cannot parse has no object to ask: its digits are counted in the object database.
std::string short_hash(git_repository* repo, const git_oid& oid) {
  git_object* raw = nullptr;
  git_buf buf = GIT_BUF_INIT;
  if (git_object_lookup(&raw, repo, &oid, GIT_OBJECT_COMMIT) == 0) {
    GitPtr<git_object, git_object_free> object(raw);
    git_check(git_object_short_id(&buf, object.get()), "A commit's short hash could not be made");
    std::string out(buf.ptr, buf.size);
    git_buf_dispose(&buf);
    return out;
  }
  git_odb* raw_odb = nullptr;
  git_check(git_repository_odb(&raw_odb, repo), "The repository's objects could not be opened");
  GitPtr<git_odb, git_odb_free> odb(raw_odb);
  size_t digits = 7;
  while (digits < GIT_OID_HEXSZ && git_odb_exists_prefix(nullptr, odb.get(), &oid, digits) == GIT_EAMBIGUOUS) ++digits;
  git_error_clear();
  return hex_of(oid).substr(0, digits);
}

void describe(git_repository* repo, git_odb* odb, const ReplaceRefs& replace, Commit& c) {
  CommitRecord commit = read_commit_record(odb, replace.content_of(c.oid));
  c.short_hash = short_hash(repo, c.oid);
  int offset = commit.author_offset_minutes;
  c.offset_minutes = offset >= -kMaxOffset && offset <= kMaxOffset ? offset : 0;
  c.time = clamp_to_writable_years(commit.author_time, c.offset_minutes);
  c.date_clamped = c.time != commit.author_time;
  split_message(commit.message, c);
}

std::string local_branches(git_repository* repo) {
  git_branch_iterator* raw = nullptr;
  std::string names;
  if (git_branch_iterator_new(&raw, repo, GIT_BRANCH_LOCAL) < 0) return names;
  GitPtr<git_branch_iterator, git_branch_iterator_free> it(raw);
  git_reference* ref = nullptr;
  git_branch_t type;
  while (git_branch_next(&ref, &type, it.get()) == 0) {
    const char* name = nullptr;
    if (git_branch_name(&name, ref) == 0) names += (names.empty() ? "" : ", ") + std::string(name);
    git_reference_free(ref);
  }
  return names;
}

// The commit HEAD stands for, through an annotated tag if it holds one.
git_oid head_commit(git_repository* repo) {
  git_oid head;
  int rc = git_reference_name_to_id(&head, repo, "HEAD");
  if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND) {
    std::string branches = local_branches(repo);
    if (branches.empty()) throw Failure("The repository has no commits to measure.");
    git_reference* raw = nullptr;
    std::string target = "a branch";
    if (git_reference_lookup(&raw, repo, "HEAD") == 0) {
      GitPtr<git_reference, git_reference_free> ref(raw);
      if (const char* t = git_reference_symbolic_target(ref.get()))
        target = std::string(std::strncmp(t, "refs/heads/", 11) == 0 ? t + 11 : t);
    }
    throw Failure("HEAD names the branch " + target + ", which does not exist; the repository's branches are " +
                  branches + ".");
  }
  git_check(rc, "The repository's HEAD could not be read");
  // A commit is taken as it stands: libgit2 would parse it, and refuse some that git reads.
  git_odb* raw_odb = nullptr;
  git_check(git_repository_odb(&raw_odb, repo), "The repository's objects could not be opened");
  GitPtr<git_odb, git_odb_free> odb(raw_odb);
  size_t size = 0;
  git_object_t type = GIT_OBJECT_INVALID;
  git_check(git_odb_read_header(&size, &type, odb.get(), &head), "The repository's HEAD could not be read");
  if (type == GIT_OBJECT_COMMIT) return head;
  git_object* raw = nullptr;
  git_check(git_object_lookup(&raw, repo, &head, GIT_OBJECT_ANY), "The repository's HEAD could not be read");
  GitPtr<git_object, git_object_free> object(raw);
  git_object* peeled = nullptr;
  if (git_object_peel(&peeled, object.get(), GIT_OBJECT_COMMIT) < 0)
    throw Failure(std::string("HEAD holds a ") + git_object_type2string(git_object_type(object.get())) +
                  ", not a commit, so there is no history to measure.");
  git_oid out = *git_object_id(peeled);
  git_object_free(peeled);
  return out;
}

// "2024-03-05": the day a second falls on in this computer's time zone, as the window's dates were given.
std::string local_day(int64_t time) {
  time_t t = static_cast<time_t>(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

std::string dates_words(const WindowChoice& choice) {
  if (choice.since && choice.until) return "from " + local_day(*choice.since) + " to " + local_day(*choice.until);
  return choice.since ? "on " + local_day(*choice.since) + " or later" : "on " + local_day(*choice.until) + " or earlier";
}

// The commits whose commit date (as git log --since and --until read it) lies in the chosen days.
std::vector<const Node*> committed_within(git_repository* repo, const std::vector<const Node*>& plain,
                                          const WindowChoice& choice, const ReplaceRefs& replace) {
  git_odb* raw_odb = nullptr;
  git_check(git_repository_odb(&raw_odb, repo), "The repository's objects could not be opened");
  GitPtr<git_odb, git_odb_free> odb(raw_odb);
  std::vector<const Node*> kept;
  for (const Node* n : plain) {
    int64_t when = read_commit_record(odb.get(), replace.content_of(n->oid)).committer_time;
    if ((!choice.since || when >= *choice.since) && (!choice.until || when <= *choice.until)) kept.push_back(n);
  }
  if (kept.empty()) throw Failure("No commit of the history was committed " + dates_words(choice) + ".");
  return kept;
}

}  // namespace

std::string window_words(const WindowChoice& choice, const History& history) {
  const std::string n = std::to_string(history.window.size()), total = std::to_string(history.non_merge_total);
  if (choice.since || choice.until) return n + " of " + total + " commits, committed " + dates_words(choice);
  if (history.window.size() == 1 && history.non_merge_total == 1) return "the one commit: the whole history";
  if (history.window.size() == history.non_merge_total) return "all " + n + " commits: the whole history";
  return (choice.last ? "the latest " : "the first ") + n + " of " + total + " commits";
}

std::string iso_local_time(int64_t time, int offset_minutes) {
  time_t local = static_cast<time_t>(time + int64_t(offset_minutes) * 60);
  std::tm tm{};
  gmtime_r(&local, &tm);
  int off = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, offset_minutes < 0 ? '-' : '+', off / 60, off % 60);
  return buf;
}

History read_history(git_repository* repo, const WindowChoice& choice, Stage& progress) {
  git_oid head = head_commit(repo);
  History h;
  h.replace = ReplaceRefs::read(repo);
  std::vector<Node> all = commits_in_history_order(repo, head, h.replace, progress);
  std::vector<const Node*> plain;
  for (const Node& n : all)
    if (!n.merge) plain.push_back(&n);
  if (plain.empty()) throw Failure("The history has only merge commits, so there is nothing to measure.");

  const size_t total = plain.size();
  if (choice.since || choice.until) plain = committed_within(repo, plain, choice, h.replace);
  size_t begin = 0, end = plain.size();
  if (choice.last) {
    begin = plain.size() > *choice.last ? plain.size() - *choice.last : 0;
  } else if (!choice.all && !choice.since && !choice.until) {
    end = std::min(plain.size(), choice.first.value_or(kDefaultWindow));
  }
  h.non_merge_total = total;
  std::unordered_map<git_oid, const git_oid*, OidHash, OidEq> tree_of;  // every parent was walked
  for (const Node& n : all) tree_of.emplace(n.oid, &n.tree);
  for (size_t i = begin; i < end; ++i) {
    Commit c;
    c.oid = plain[i]->oid;
    c.tree = plain[i]->tree;
    if (!plain[i]->parents.empty()) c.parent_tree = *tree_of.at(plain[i]->parents.front());
    h.window.push_back(std::move(c));
  }
  return h;
}

void describe_window(git_repository* repo, History& history) {
  git_odb* raw = nullptr;
  git_check(git_repository_odb(&raw, repo), "The repository's objects could not be opened");
  GitPtr<git_odb, git_odb_free> odb(raw);
  for (Commit& c : history.window) {
    describe(repo, odb.get(), history.replace, c);
    history.dates_clamped += c.date_clamped;
  }
}

}  // namespace dw
