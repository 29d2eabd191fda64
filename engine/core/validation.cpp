/*
 * Sorts the older commits that added lines into two groups, those that added test lines and those
 * that touched no tests, and reports the same survival figures for both as JSON. Line counts come
 * from the tally, and the follow-up rate from the unit table's change lists. Commits, figures,
 * tally and table share one index, oldest first.
 */
#include "validation.h"

#include <cctype>
#include <set>

#include "numbers.h"

namespace dw {

using ojson = nlohmann::ordered_json;

bool says_fix(const std::string& subject, const std::string& body) {
  std::string text = subject + "\n" + body;
  // `tolower` is undefined for negative values, hence the cast for bytes above 127.
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text.find("fix") != std::string::npos;
}

namespace {

struct Group {
  std::vector<int> commits;
};

// Later commits that touched the group's files, and how many of them say "fix", per 100.
double fixes_per_100(const Group& g, const std::vector<Commit>& commits, const UnitTable& table) {
  std::vector<bool> fix(commits.size());
  for (size_t c = 0; c < commits.size(); ++c) fix[c] = says_fix(commits[c].subject, commits[c].body);
  // These count pairs, not distinct commits: a later commit that touches two files of commit `i`
  // counts twice, and again for each other group commit whose files it touches.
  long later = 0, fixes = 0;
  for (int i : g.commits)
    for (const UnitChange& ch : table.commit_changes[i])
      for (const UnitChangeRef& r : table.units[ch.unit].changes)
        if (r.commit > i) {
          ++later;
          fixes += fix[r.commit];
        }
  return 100.0 * share(double(fixes), double(later));
}

ojson group_object(const Group& g, const std::vector<Commit>& commits, const UnitTable& table,
                   const LineTally& tally) {
  // An empty group becomes JSON null, which also keeps the means below from dividing by zero.
  if (g.commits.empty()) return nullptr;
  int n = static_cast<int>(commits.size());
  long added = 0, surviving = 0;
  double exposure = 0, age_sum = 0;
  std::vector<double> shares;
  for (int i : g.commits) {
    int age = n - 1 - i;
    added += tally.added_by_commit[i];
    surviving += tally.surviving[i];
    // Ten lines with five commits after them weigh 50. The floor of 1 matters in windows of one or
    // two commits, where the newest commit can be in a group with age 0.
    exposure += double(tally.added_by_commit[i]) * std::max(age, 1);
    age_sum += age;
    shares.push_back(std::min(1.0, share(tally.surviving[i], tally.added_by_commit[i])));
  }
  double mean_share = 0;
  for (double s : shares) mean_share += s;
  mean_share /= double(shares.size());
  ojson o;
  o["commits"] = g.commits.size();
  o["lines_added"] = added;
  o["survival_pooled"] = round_to(std::min(1.0, share(double(surviving), double(added))), 3);
  o["survival_mean_per_commit"] = round_to(mean_share, 3);
  o["median_survival"] = round_to(median(shares), 3);
  o["loss_per_commit_exposure"] = round_to(share(double(std::max(0L, added - surviving)), exposure), 4);
  o["mean_age"] = round_to(age_sum / double(g.commits.size()), 1);
  o["fix_commits_per_100_file_commits"] = round_to(fixes_per_100(g, commits, table), 2);
  return o;
}

}  // namespace

ojson validation(const std::string& repo, const std::vector<Commit>& commits,
                 const std::vector<CommitFigures>& figures, const UnitTable& table, const LineTally& tally) {
  int n = static_cast<int>(commits.size());
  // Ten commits give 22 / 3 = 7, so commits 0 to 6 can join a group and the last three cannot.
  int early = (2 * n + 2) / 3;  // the first two thirds, rounded up
  Group co, solo;
  int test_commits = 0, with_code = 0;
  for (int i = 0; i < n; ++i) {
    const CommitFigures& f = figures[i];
    if (f.touches_tests) {
      ++test_commits;
      with_code += f.touches_code;
    }
    if (i >= early || tally.added_by_commit[i] == 0) continue;
    // A commit that touches tests without adding test lines goes into neither group.
    if (f.test_lines_added > 0) co.commits.push_back(i);
    else if (!f.touches_tests) solo.commits.push_back(i);
  }
  ojson v;
  v["repo"] = repo;
  v["N"] = n;
  v["co"] = group_object(co, commits, table, tally);
  v["solo"] = group_object(solo, commits, table, tally);
  v["test_commits"] = test_commits;
  // Null tells "no test commits" apart from a true share of 0.
  v["test_commits_with_code"] = test_commits ? ojson(round_to(share(with_code, test_commits), 2)) : ojson(nullptr);
  return v;
}

}  // namespace dw
