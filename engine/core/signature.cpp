/*
 * Turns the window's commits, their figures and the unit table into one ordered JSON object.
 * signature() writes the count and the span in days, then passes the same object to one helper per
 * group of figures, so the order of the calls is the order of the keys in the output. It reads the
 * first and last commit, so commits must not be empty.
 */
#include "signature.h"

#include <cmath>

#include "numbers.h"

namespace dw {

using ojson = nlohmann::ordered_json;

namespace {

// The gaps the statistics read. Where author times run backwards, the gaps between the commit
// times in time order instead, so that every gap is a real interval.
std::vector<double> gaps_for_statistics(const std::vector<Commit>& commits, const std::vector<CommitFigures>& figures) {
  std::vector<double> gaps;
  bool backwards = false;
  for (const CommitFigures& f : figures)
    if (f.gap) {
      gaps.push_back(*f.gap);
      backwards |= *f.gap < 0;
    }
  // A single negative gap discards the whole list, not just that entry. Commit times of 0, 600 and
  // 300 seconds are then sorted and give two gaps of 5 minutes.
  if (!backwards) return gaps;
  std::vector<int64_t> times;
  for (const Commit& c : commits) times.push_back(c.time);
  std::sort(times.begin(), times.end());
  gaps.clear();
  for (size_t i = 1; i < times.size(); ++i) gaps.push_back(round_to(double(times[i] - times[i - 1]) / 60.0, 2));
  return gaps;
}

// Standard deviation over mean, both taken on log(1 + gap), so that a few very long gaps weigh
// less. log1p maps a gap of 0 to 0; when all gaps are 0 the mean is 0 too, and the result is 0
// instead of a division by zero.
double gap_variation(const std::vector<double>& gaps) {
  if (gaps.empty()) return 0;
  double sum = 0;
  for (double g : gaps) sum += std::log1p(g);
  double mean = sum / double(gaps.size());
  double var = 0;
  for (double g : gaps) var += (std::log1p(g) - mean) * (std::log1p(g) - mean);
  var /= double(gaps.size());
  return mean > 0 ? std::sqrt(var) / mean : 0;
}

void add_gap_figures(ojson& s, const std::vector<double>& gaps) {
  s["gap_median"] = round_to(median(gaps), 1);
  s["gap_p90"] = round_to(nine_in_ten(gaps), 1);
  s["gap_under10"] = round_to(share(double(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g < 10; })),
                                    double(gaps.size())),
                              2);
  s["gap_cv"] = round_to(gap_variation(gaps), 2);
}

void add_hour_figures(ojson& s, const std::vector<CommitFigures>& figures) {
  std::vector<int> hours(24, 0);
  int daytime = 0, weekend = 0;
  for (const CommitFigures& f : figures) {
    ++hours[f.hour];
    daytime += f.hour >= 9 && f.hour <= 19;
    weekend += f.weekday == 0 || f.weekday == 6;
  }
  double n = double(figures.size()), entropy = 0;
  // Empty hours are skipped because log(0) is not finite. Divided by log(24) below, the result
  // runs from 0, all commits in one hour, to 1, all hours used equally; two hours with half the
  // commits each give about 0.22.
  for (int h : hours)
    if (h > 0) entropy -= (h / n) * std::log(h / n);
  s["hours"] = hours;
  s["daytime"] = round_to(share(daytime, n), 2);
  s["hour_entropy"] = round_to(entropy / std::log(24.0), 2);
  s["weekend"] = round_to(share(weekend, n), 2);
}

void add_change_figures(ojson& s, const std::vector<CommitFigures>& figures) {
  std::vector<long> sizes;
  std::vector<int> files;
  std::vector<double> hunks_per_file;
  long cos = 0, changed = 0, young = 0, del = 0;
  int tc = 0, cosmetic_commits = 0;
  for (const CommitFigures& f : figures) {
    sizes.push_back(f.add + f.del);
    files.push_back(f.files);
    hunks_per_file.push_back(double(f.hunks) / double(std::max(f.files, 1)));
    cos += f.cos;
    changed += f.add + f.del;
    young += f.young;
    del += f.del;
    tc += f.tc;
    // Counts a commit when cos is more than half of its added and deleted lines, without dividing:
    // 5 of 10 does not count, 6 of 10 does, and a commit with no lines does not.
    cosmetic_commits += 2 * f.cos > f.add + f.del;
  }
  double n = double(figures.size());
  s["size_median"] = median(sizes);
  s["size_p90"] = nine_in_ten(sizes);
  s["files_median"] = median(files);
  s["tests_with_code"] = round_to(share(tc, n), 2);
  s["cosmetic"] = round_to(share(double(cos), double(changed)), 3);
  s["cosmetic_commits"] = round_to(share(cosmetic_commits, n), 2);
  s["young_churn"] = round_to(share(double(young), double(del)), 2);
  s["hunks_per_file"] = round_to(median(hunks_per_file), 2);
}

void add_message_figures(ojson& s, const std::vector<CommitFigures>& figures) {
  std::vector<int> subjects, bodies;
  for (const CommitFigures& f : figures) {
    subjects.push_back(f.subject_length);
    if (f.msg > 0) bodies.push_back(f.msg);
  }
  s["subject_median"] = median(subjects);
  s["body_share"] = round_to(share(double(bodies.size()), double(figures.size())), 2);
  s["body_median"] = median(bodies);
}

void add_recency_figures(ojson& s, const UnitTable& table) {
  int n = static_cast<int>(table.commit_changes.size());
  int recent_from = std::max(0, n - kRecentCommits);
  int existing = 0, dormant = 0;
  std::vector<double> rates;
  for (const Unit& u : table.units) {
    const UnitChangeRef& last = u.changes.back();
    if (table.commit_changes[last.commit][last.index].lines <= 0) continue;
    int touches = static_cast<int>(std::count_if(u.changes.begin(), u.changes.end(),
                                                 [&](const UnitChangeRef& r) { return r.commit >= recent_from; }));
    ++existing;
    dormant += touches == 0;
    // The divisor stays at kRecentCommits in a shorter window too: a unit touched by all commits
    // of a window of 5 gets 0.25.
    rates.push_back(double(touches) / kRecentCommits);
  }
  s["dormant_share"] = round_to(share(dormant, existing), 2);
  s["touch_rate_median"] = round_to(median(rates), 2);
}

}  // namespace

ojson signature(const std::vector<Commit>& commits, const std::vector<CommitFigures>& figures,
                const UnitTable& table) {
  ojson s;
  s["n"] = figures.size();
  int64_t span = commits.back().time - commits.front().time;
  // Rounds up to whole days: 1 second gives 1 and 86,401 seconds give 2. A span of zero or less
  // gives 0.
  s["days"] = span > 0 ? (span + 86399) / 86400 : 0;
  add_gap_figures(s, gaps_for_statistics(commits, figures));
  add_hour_figures(s, figures);
  add_change_figures(s, figures);
  add_message_figures(s, figures);
  add_recency_figures(s, table);
  return s;
}

}  // namespace dw
