/*
 * Checks that incremental parsing after an edit gives the same tree as parsing the new text from
 * nothing. Each check diffs two versions by line, applies the changed spots to the old tree,
 * parses the new text with that tree as a starting point, and compares every node with a fresh
 * parse. One test uses hand-picked edits, the other long chains of generated ones, and both go
 * through the same helper.
 */
#include "tree_edits.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "functions.h"
#include "git_handles.h"
#include "line_diff.h"
#include "syntax_nodes.h"
#include "text.h"

namespace dw {

namespace {

// The returned handle owns the tree and deletes it with ts_tree_delete. An old tree must already
// have been edited to fit the new text, since the parser reuses parts of it; with none, the parse
// starts from nothing.
SyntaxTree parse(TSParser* parser, const std::string& text, TSTree* old = nullptr) {
  return {ts_parser_parse_string(parser, old, text.data(), static_cast<uint32_t>(text.size())), ts_tree_delete};
}

// The tree of `after` parsed again from the edited tree of `before` must be the tree a fresh parse gives.
void expect_reparse_as_fresh(const std::string& path, const std::string& before, const std::string& after) {
  TSParser* parser = ts_parser_new();
  ts_parser_set_language(parser, rules_for_path(path)->grammar());
  std::vector<Hunk> spots;
  // Only the hunks are kept; the second callback ignores what it is given.
  line_diff({before.data(), before.size()}, {after.data(), after.size()},
            {[&](const Hunk& h) { spots.push_back(h); }, [](bool, std::string_view) {}});
  SyntaxTree old = parse(parser, before);
  // These are views that own no characters, so both texts must outlive their use.
  std::vector<std::string_view> before_lines = split_lines(before), after_lines = split_lines(after);
  // This has to come before the second parse: it changes the old tree in place so that its
  // positions fit the new text. When "let a = 1;" becomes "let a = 10;", the next line moves from
  // byte 11 to byte 12, and reused nodes would otherwise carry stale offsets.
  edit_tree(old.get(), {before, before_lines}, {after, after_lines}, spots);
  SyntaxTree again = parse(parser, after, old.get()), fresh = parse(parser, after);
  EXPECT_EQ(cursor_nodes(again.get()), cursor_nodes(fresh.get())) << path << "\n--- before\n" << before << "--- after\n" << after;
  ts_parser_delete(parser);
}

}  // namespace

TEST(TreeEdits, ReparseEqualsFreshParse) {
  GitLibrary git;
  struct Case {
    std::string path, before, after;
  };
  // Offsets and columns count bytes: in the 'éé' row each é takes two, so the changed number
  // starts at byte 16, though only 14 characters come before it.
  std::vector<Case> cases = {
      {"a.js", "let a = 1;\nlet b = 2;\n", "let a = 10;\nlet b = 2;\n"},                       // inside a line
      {"a.js", "let a = 1;\nlet b = 2;\nlet c = 3;\n", "let a = 1;\nlet c = 33;\n"},              // a line goes, one changes
      {"a.js", "f(1);\ng(2);\nh(3);\n", "f(1);\nf(1);\ng(2);\nh(3);\nk(4);\n"},                  // spots at both ends
      {"a.js", "f(1);\ng(2);", "f(1);\ng(22)"},                                                   // no final line break
      {"a.js", "f(1);\r\ng(2);\r\n", "f(1);\r\ng(3);\r\n"},                                       // CRLF lines
      {"a.js", "s = 'éé'; t = 1;\n", "s = 'éé'; t = 22;\n"},                                      // bytes, not characters
      {"a.py", "def f(x):\n    if x:\n        return 1\n    return 2\n",
       "def f(x):\n    if x:\n        y = x\n        return y\n    return 2\n"},
      {"a.rs", "fn a() {}\nfn b() { let x = 1; }\n", "fn b() { let x = 12; }\nfn a() {}\n"},
      {"a.go", "package p\n\nfunc a() int { return 1 }\n", "package p\n\nfunc a() int {\n\treturn 1\n}\n"},
  };
  for (const Case& c : cases) expect_reparse_as_fresh(c.path, c.before, c.after);
}

// Versions made of statements that stay valid: renamed names and changed numbers inside lines, lines
// added, dropped and moved.
TEST(TreeEdits, ReparseEqualsFreshParseOverRandomVersions) {
  GitLibrary git;
  struct Language {
    std::string path;
    std::vector<std::string> templates;  // N: a name, D: a number
  };
  std::vector<Language> languages = {
      {"a.js", {"let N = D;\n", "function N(x) {\n  return x + D;\n}\n", "if (N > D) { N = D; }\n", "// N D\n"}},
      {"a.py", {"N = D\n", "def N(x):\n    return x + D\n", "if N > D:\n    N = D\n", "# N D\n"}},
      {"a.rs", {"const N: i32 = D;\n", "fn N(x: i32) -> i32 {\n    x + D\n}\n", "// N D\n"}},
      {"a.c", {"int N = D;\n", "int N(int x) {\n  return x * D;\n}\n", "/* N */\n"}},
  };
  // The fixed seed repeats the same versions on every run, so a failure can be reproduced.
  std::mt19937 random(7);
  // Gives an index from 0 to n - 1; n must not be zero.
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  const std::vector<std::string> names = {"a", "ab", "abc", "value", "v2"};
  for (const Language& language : languages) {
    std::vector<std::string> pieces;
    auto piece = [&] {
      std::string out;
      // Each N and D is drawn separately, so one piece may mix names: "let N = D;" can become "let
      // ab = 417;". Every capital N or D is replaced, so a template cannot use either as literal
      // text.
      for (char ch : language.templates[pick(language.templates.size())])
        out += ch == 'N' ? names[pick(names.size())] : ch == 'D' ? std::to_string(pick(1000)) : std::string(1, ch);
      return out;
    };
    for (int i = 0; i < 8; ++i) pieces.push_back(piece());
    auto text = [&] {
      std::string t;
      for (const std::string& p : pieces) t += p;
      return t;
    };
    // The pieces carry over, so each round edits the result of the one before.
    for (int round = 0; round < 150; ++round) {
      std::string before = text();
      // One to three edits fall between the two versions, so a single diff may hold several spots.
      for (int k = 0, edits = 1 + static_cast<int>(pick(3)); k < edits; ++k) {
        size_t at = pick(pieces.size());
        switch (pick(3)) {
          case 0: pieces[at] = piece(); break;
          case 1: pieces.insert(pieces.begin() + static_cast<long>(at), piece()); break;
          // Keeping at least two pieces means pick is not called with zero above.
          default: if (pieces.size() > 2) pieces.erase(pieces.begin() + static_cast<long>(at));
        }
      }
      expect_reparse_as_fresh(language.path, before, text());
      // The helper reports without stopping, so this ends the test at the first bad version
      // instead of printing whole trees for the rounds that remain.
      if (HasFailure()) return;
    }
  }
}

}  // namespace dw
