// The window: non-merge commits reachable from HEAD, parents before children, oldest first.
#pragma once
#include <git2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "replace_refs.h"

namespace dw {

struct Commit {
  git_oid oid{};
  git_oid tree{};
  std::optional<git_oid> parent_tree;  // the first parent's; none: compared with the empty tree
  std::string short_hash;
  int64_t time = 0;        // author time, seconds since the epoch
  int offset_minutes = 0;  // author's offset from UTC
  bool date_clamped = false;  // the author date lay outside the years 0 to 9999
  std::string subject;     // valid UTF-8
  std::string body;        // valid UTF-8, trimmed
};

struct WindowChoice {
  std::optional<size_t> first;  // the first N non-merge commits
  std::optional<size_t> last;   // the last N
  bool all = false;             // every one
  std::optional<int64_t> since, until;  // committed in these seconds since the epoch, both included
};

inline constexpr size_t kDefaultWindow = 5000;

struct History {
  std::vector<Commit> window;
  size_t non_merge_total = 0;  // non-merge commits in the whole history
  size_t dates_clamped = 0;
  ReplaceRefs replace;  // as the walk read them; the commits' descriptions read the same
};

// "the latest 5000 of 7616 commits", "all 12 commits: the whole history", "37 of 7616 commits, committed
// from 2024-01-01 to 2024-02-01": which window was measured, as the measurement's note line says it.
std::string window_words(const WindowChoice& choice, const History& history);

class Stage;
// The window's commits with their ids and trees; the walk is reported on `progress`, which it leaves
// unfinished.
History read_history(git_repository* repo, const WindowChoice& choice, Stage& progress);

// Fills in the rest of each window commit: its short hash, author time and message. It writes no field
// that read_history filled, so those can be read meanwhile.
void describe_window(git_repository* repo, History& history);

// "2024-03-05T14:07:00+05:45"
std::string iso_local_time(int64_t time, int offset_minutes);

}  // namespace dw
