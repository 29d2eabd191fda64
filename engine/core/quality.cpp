/*
 * Measures the final files of the units and returns the figures as an ordered JSON object. One
 * pass over the units gathers sums, per-file and per-function lists and pointers to the files'
 * line keys; medians, nine-in-ten values and shares are then worked out from those. The line keys
 * go to the duplication count, which takes the files together, so copies across files count too.
 */
#include "quality.h"

#include <algorithm>
#include <map>

#include "numbers.h"

namespace dw {

using ojson = nlohmann::ordered_json;

// Hashes each window of kDuplicateBlock line keys, sorts the hashes to find the repeated ones,
// then marks the lines of the repeated windows. Marking keeps overlapping windows from counting a
// line twice: a run of 7 lines that appears in two places gives 2 windows in each, but 7 marked
// lines in each, 14 in all.
double duplicated_share(const std::vector<const std::vector<uint64_t>*>& files) {
  auto block_key = [](const std::vector<uint64_t>& keys, size_t at) {
    uint64_t h = 0;
    for (size_t i = 0; i < kDuplicateBlock; ++i) h = h * 0x9E3779B97F4A7C15ull + keys[at + i];
    return h;
  };
  std::vector<uint64_t> blocks;
  long total = 0;
  for (const auto* keys : files) {
    total += static_cast<long>(keys->size());
    // The sum stays on the left because size() - kDuplicateBlock would wrap around for a file
    // shorter than a block. Such a file gives no block, but its lines still count in total.
    for (size_t at = 0; at + kDuplicateBlock <= keys->size(); ++at) blocks.push_back(block_key(*keys, at));
  }
  std::sort(blocks.begin(), blocks.end());
  // The keys that occur twice or more: few, so that looking each block up again stays in the cache.
  std::vector<uint64_t> twice;
  for (size_t i = 1; i < blocks.size(); ++i)
    if (blocks[i] == blocks[i - 1] && (twice.empty() || twice.back() != blocks[i])) twice.push_back(blocks[i]);
  auto repeated = [&](uint64_t key) { return std::binary_search(twice.begin(), twice.end(), key); };
  long duplicated = 0;
  for (const auto* keys : files) {
    std::vector<bool> marked(keys->size(), false);
    for (size_t at = 0; at + kDuplicateBlock <= keys->size(); ++at)
      if (repeated(block_key(*keys, at)))
        for (size_t i = 0; i < kDuplicateBlock; ++i) marked[at + i] = true;
    duplicated += std::count(marked.begin(), marked.end(), true);
  }
  return share(double(duplicated), double(total));
}

ojson quality(const std::string& short_name, const std::vector<UnitCode>& code) {
  std::map<std::string, long> languages;
  std::vector<int> cc, depth, file_lines;
  std::vector<int> fn_length;
  long sloc = 0, comments = 0, nonblank = 0, unwraps = 0, clones = 0, rust_sloc = 0;
  int files = 0;
  std::vector<const std::vector<uint64_t>*> keys;
  for (const UnitCode& u : code) {
    if (!u.final_file) continue;
    const FinalFile& f = *u.final_file;
    ++files;
    int file_sloc = f.nonblank - f.comment_lines;
    sloc += file_sloc;
    comments += f.comment_lines;
    nonblank += f.nonblank;
    file_lines.push_back(f.lines);
    if (!f.language.empty()) languages[f.language] += file_sloc;
    if (f.language == "rust") {
      unwraps += f.unwraps;
      clones += f.clones;
      rust_sloc += file_sloc;
    }
    for (const Function& fn : f.functions) {
      cc.push_back(fn.complexity);
      depth.push_back(fn.depth);
      fn_length.push_back(fn.last - fn.first + 1);
    }
    keys.push_back(&f.line_keys);
  }
  std::vector<std::pair<std::string, long>> ranked(languages.begin(), languages.end());
  // The map yields the names in byte order and the sort is stable, so languages with equal line
  // counts keep that order and the main language does not vary between runs.
  std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.second > b.second; });
  ojson langs = ojson::object();
  for (auto& [name, lines] : ranked) langs[name] = lines;

  ojson q;
  q["repo"] = short_name;
  q["language"] = ranked.empty() ? "" : ranked.front().first;
  q["languages"] = std::move(langs);
  q["files"] = files;
  q["sloc"] = sloc;
  q["fns"] = cc.size();
  q["cc_median"] = lower_median(cc);
  q["cc_p90"] = nine_in_ten(cc);
  q["cc_max"] = cc.empty() ? 0 : *std::max_element(cc.begin(), cc.end());
  q["fnlen_median"] = median(fn_length);
  q["fnlen_p90"] = nine_in_ten(fn_length);
  q["fn_over_50"] = round_to(share(double(std::count_if(fn_length.begin(), fn_length.end(),
                                                        [](int n) { return n > kLongFunction; })),
                                   double(fn_length.size())),
                             3);
  q["depth_median"] = lower_median(depth);
  q["depth_p90"] = nine_in_ten(depth);
  q["file_lines_median"] = median(file_lines);
  q["file_lines_p90"] = nine_in_ten(file_lines);
  q["comment_ratio"] = round_to(share(double(comments), double(nonblank)), 3);
  bool rust_main = !ranked.empty() && ranked.front().first == "rust";
  // Only Rust lines are in the divisor: 3 unwraps in 1,500 of them give 2.0, whatever the other
  // languages hold. Null keeps "not a Rust repository" apart from a real 0.
  q["unwrap_per_kloc"] = rust_main ? ojson(round_to(share(1000.0 * double(unwraps), double(rust_sloc)), 2)) : ojson(nullptr);
  q["clone_per_kloc"] = rust_main ? ojson(round_to(share(1000.0 * double(clones), double(rust_sloc)), 2)) : ojson(nullptr);
  q["dup_6line"] = round_to(duplicated_share(keys), 3);
  return q;
}

}  // namespace dw
