/*
 * Sums a tally of added and later rewritten lines into totals, rates and a median lag, counted in
 * commits from the adding one to the rewriting one. A single pass gathers the sums and each
 * commit's list of rewriters; the rates follow from them.
 */
#include "correction.h"

#include "numbers.h"

namespace dw {

using ojson = nlohmann::ordered_json;

ojson correction(const std::string& short_name, const LineTally& tally) {
  long added = 0, rewritten = 0, within5 = 0, within20 = 0;
  std::vector<int> lags;  // one per rewritten line
  int adders = 0, over_half = 0;
  ojson rewritten_by = ojson::array();
  for (size_t i = 0; i < tally.added_by_commit.size(); ++i) {
    added += tally.added_by_commit[i];
    long mine = 0;
    ojson list = ojson::array();
    for (auto [later, lines] : tally.rewritten_by[i]) {
      // If commit 3 had 4 lines rewritten by commit 5 and 2 by commit 9, the lags are 2 and 6:
      // within5 gains 4 and within20 gains 6.
      int lag = later - static_cast<int>(i);
      mine += lines;
      within5 += lag <= 5 ? lines : 0;
      within20 += lag <= 20 ? lines : 0;
      lags.insert(lags.end(), lines, lag);
      list.push_back(ojson::array({later, lines}));
    }
    rewritten += mine;
    if (tally.added_by_commit[i] > 0) {
      ++adders;
      // Doubling keeps the test in whole numbers and strict: 5 of 10 lines does not count, 6 does.
      over_half += 2 * mine > tally.added_by_commit[i];
    }
    rewritten_by.push_back(std::move(list));
  }
  int lag_median = lower_median(lags);
  ojson c;
  c["repo"] = short_name;
  c["lines_added"] = added;
  c["lines_later_rewritten"] = rewritten;
  c["rewrite_rate"] = round_to(share(double(rewritten), double(added)), 3);
  c["median_survival_commits"] = lag_median;
  c["rewritten_within_5"] = round_to(share(double(within5), double(rewritten)), 3);
  c["rewritten_within_20"] = round_to(share(double(within20), double(rewritten)), 3);
  c["commits_over_half_rewritten"] = round_to(share(over_half, adders), 3);
  c["self_correction_lag_median"] = lag_median;
  c["added_by_commit"] = tally.added_by_commit;
  c["rewritten_by"] = std::move(rewritten_by);
  return c;
}

}  // namespace dw
