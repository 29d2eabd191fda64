/*
 * Derives the figures of each commit by summing its unit changes and adding values from its
 * message and time. Results stand at the same index as their commits, and the gap compares
 * neighbours, so the order of commits matters.
 */
#include "commit_figures.h"

#include <ctime>

#include "numbers.h"
#include "text.h"

namespace dw {

namespace {

// The category that received most changed lines; ties go to the earlier of core, tests, docs, tooling.
std::string kind_of(const std::vector<UnitChange>& changes, const UnitTable& table) {
  // The category's value is the index, so names below must follow the order of the enum.
  long lines[4] = {0, 0, 0, 0};
  for (const UnitChange& ch : changes) lines[static_cast<int>(table.units[ch.unit].category)] += ch.add + ch.del;
  // Without this an empty commit would come out as "core", the winner when all four are zero.
  if (changes.empty()) return "tooling";
  static const char* names[] = {"core", "tests", "docs", "tooling"};
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (lines[i] > lines[best]) best = i;
  return names[best];
}

}  // namespace

std::vector<CommitFigures> figure_commits(const std::vector<Commit>& commits, const UnitTable& table) {
  std::vector<CommitFigures> out(commits.size());
  for (size_t c = 0; c < commits.size(); ++c) {
    const Commit& commit = commits[c];
    CommitFigures& f = out[c];
    const auto& changes = table.commit_changes[c];
    f.t = iso_local_time(commit.time, commit.offset_minutes);
    f.kind = kind_of(changes, table);
    f.files = static_cast<int>(changes.size());
    for (const UnitChange& ch : changes) {
      const Unit& u = table.units[ch.unit];
      f.add += ch.add;
      f.del += ch.del;
      f.cos += ch.cos;
      f.hunks += ch.hunks;
      // For a unit first seen in commit 5, lines deleted in commits up to and including 15 count.
      if (static_cast<int>(c) - u.first_commit <= kYoungCommits) f.young += ch.del;
      if (u.category == Category::Tests) {
        f.touches_tests = true;
        f.test_lines_added += ch.add;
      }
      if (is_code(u.category)) f.touches_code = true;
    }
    f.cos = std::min(f.cos, f.add + f.del);
    f.tc = f.touches_tests && f.touches_code;
    f.msg = utf8_length(commit.body);
    f.subject_length = utf8_length(commit.subject);
    // The first commit has no gap; 90 seconds give 1.5.
    if (c > 0) f.gap = round_to(double(commit.time - commits[c - 1].time) / 60.0, 2);
    // Shifting the time first lets gmtime_r answer author-local fields whatever the machine's
    // zone: 23:30 UTC at +120 minutes gives hour 1 of the next weekday.
    time_t local = static_cast<time_t>(commit.time + int64_t(commit.offset_minutes) * 60);
    std::tm tm{};
    gmtime_r(&local, &tm);
    f.hour = tm.tm_hour;
    f.weekday = tm.tm_wday;
  }
  return out;
}

}  // namespace dw
