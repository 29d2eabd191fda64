/*
 * Holds `line_diff` to the exact answer of libgit2, hunks and lines alike. Both functions run on
 * the same pair of texts, their callbacks are recorded in a `Diff`, and the two records must be
 * equal. One test uses chosen pairs, the other thousands of generated ones.
 */
#include "line_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "git_handles.h"

namespace dw {

namespace {

struct Diff {
  std::vector<std::tuple<int, int, int, int>> spots;
  std::vector<std::string> lines;  // "+line" or "-line", line ends kept
  bool operator==(const Diff&) const = default;
};

// Lets gtest print both sides of a failed comparison. Inserting two lines after the second line
// prints as `@2,0 2,2; ` followed by the added lines.
std::ostream& operator<<(std::ostream& out, const Diff& d) {
  for (auto [a, b, c, e] : d.spots) out << "@" << a << "," << b << " " << c << "," << e << "; ";
  for (const auto& l : d.lines) out << l << "|";
  return out;
}

template <typename F>
Diff collect(F&& diff, const std::string* a, const std::string* b) {
  Diff d;
  // A null pointer becomes an empty `Content{}`, a missing side, while an empty string still
  // passes its data pointer; the cases below cover both.
  Content x = a ? Content{a->data(), a->size()} : Content{};
  Content y = b ? Content{b->data(), b->size()} : Content{};
  diff(x, y,
       DiffSink{[&](const Hunk& h) { d.spots.emplace_back(h.old_start, h.old_count, h.new_start, h.new_count); },
                [&](bool added, std::string_view line) { d.lines.push_back((added ? "+" : "-") + std::string(line)); }});
  return d;
}

void expect_as_libgit2(const std::string* a, const std::string* b, const std::string& label) {
  Diff ours = collect(line_diff, a, b), git = collect(libgit2_line_diff, a, b);
  EXPECT_EQ(ours, git) << label;
}

// Keeps libgit2 available throughout each test, as every comparison calls it.
class LineDiff : public ::testing::Test {
 protected:
  GitLibrary git;
};

}  // namespace

// Each case is one that the direct answer takes or must leave to libgit2: the block that could slide,
// lines shared by both sides, the ends of the text, a missing final line end, CR LF, a missing side.
TEST_F(LineDiff, AgreesWithLibgit2OnTheCasesThatDecideIt) {
  struct Case {
    const char* label;
    std::string a, b;
  };
  // Where a block can slide, several diffs are correct: from a, x, b to a, x, x, b either x can be
  // the new one. The test demands the one libgit2 picks.
  std::vector<Case> cases = {
      {"insertion in the middle", "a\nb\nc\n", "a\nb\nx\ny\nc\n"},
      {"insertion that can slide up", "a\n}\n\nb\n", "a\n}\n\nx\n}\n\nb\n"},
      {"insertion that can slide down", "a\nx\nb\n", "a\nx\nx\nb\n"},
      {"deletion", "a\nb\nc\nd\n", "a\nd\n"},
      {"deletion that can slide", "a\nb\nb\nc\n", "a\nb\nc\n"},
      {"replacement sharing no line", "a\nb\nc\n", "a\nx\ny\nc\n"},
      {"replacement that can slide down", "a\nb\nc\n", "a\nc\nx\nc\n"},
      {"replacement sharing a line", "a\nb\n\nc\nd\n", "a\nx\n\ny\nd\n"},
      {"insertion at the start", "b\nc\n", "a\nb\nc\n"},
      {"insertion at the end", "a\nb\n", "a\nb\nc\n"},
      {"final line end added", "a\nb", "a\nb\n"},
      {"final line end removed", "a\nb\n", "a\nb"},
      {"line appended after a text without final line end", "a\nb", "a\nb\nc"},
      {"CR LF lines", "a\r\nb\r\nc\r\n", "a\r\nx\r\nc\r\n"},
      {"CR LF against LF", "a\r\nb\r\n", "a\nb\n"},
      {"blank line inserted between blank lines", "a\n\n\nb\n", "a\n\n\n\nb\n"},
      {"everything replaced", "a\nb\n", "c\nd\n"},
      {"from empty", "", "a\nb\n"},
      {"to empty", "a\nb\n", ""},
      {"the same", "a\nb\n", "a\nb\n"},
      {"single line without line end changed", "a", "b"},
      {"prefix of a line", "ab\n", "a\n"},
  };
  for (const Case& c : cases) expect_as_libgit2(&c.a, &c.b, c.label);
  std::string text = "a\nb\n";
  expect_as_libgit2(nullptr, &text, "no old side");
  expect_as_libgit2(&text, nullptr, "no new side");
}

// Random edits of texts made from few distinct lines, so that blocks often could slide and sides often
// share lines; both answers must be the same every time.
TEST_F(LineDiff, AgreesWithLibgit2OnRandomEdits) {
  // The fixed seed repeats the same rounds on every run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 rng(20261219);
  const std::vector<std::string> pool = {"}", "", "  x = 1;", "  return x;", "fn f() {", "  if x {", "    y();",
                                         "// note", "\ty", "z"};
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  auto render = [&](const std::vector<std::string>& lines, bool crlf, bool final_end) {
    std::string t;
    for (size_t i = 0; i < lines.size(); ++i) {
      t += lines[i];
      // Without `final_end` the last line gets no line end.
      if (i + 1 < lines.size() || final_end) t += crlf ? "\r\n" : "\n";
    }
    return t;
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> before;
    // Between 0 and 39 lines, so an empty old text occurs too.
    for (size_t n = pick(40); n > 0; --n) before.push_back(pool[pick(pool.size())]);
    std::vector<std::string> after = before;
    for (size_t edits = 1 + pick(3); edits > 0; --edits) {
      // `at` may equal the size: an insertion then appends, while deletion and replacement do
      // nothing.
      size_t at = after.empty() ? 0 : pick(after.size() + 1);
      switch (pick(3)) {
        case 0:
          for (size_t n = 1 + pick(4); n > 0; --n) after.insert(after.begin() + at, pool[pick(pool.size())]);
          break;
        case 1:
          if (at < after.size()) after.erase(after.begin() + at, after.begin() + std::min(after.size(), at + 1 + pick(3)));
          break;
        default:
          // This text is not in the pool, so the replaced line matches nothing in `before`.
          if (at < after.size()) after[at] = "new " + std::to_string(round);
      }
    }
    // Both sides share one line-end style, as otherwise every line would differ; the final line
    // end is drawn separately for each side.
    bool crlf = pick(8) == 0;
    std::string a = render(before, crlf, pick(6) != 0), b = render(after, crlf, pick(6) != 0);
    expect_as_libgit2(&a, &b, "round " + std::to_string(round) + ":\n" + a + "----\n" + b);
    // Stops at the first mismatch, whose label holds both texts, instead of flooding the output
    // with later rounds.
    if (HasFailure()) return;
  }
}

}  // namespace dw
