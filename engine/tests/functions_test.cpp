/*
 * Checks how functions and comment lines are read from source text, and the summary made of a list
 * of functions. The first test holds the language rules against their grammars, since the later
 * ones rest on them. Tables of short sources then go through FunctionReader with no earlier tree
 * and are compared with the values written beside them. The cache test instead feeds successive
 * versions of a text through one reader, with the old tree edited to match, and takes a fresh
 * parse as the expected result.
 */
#include "functions.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "code_files.h"
#include "git_handles.h"
#include "line_diff.h"
#include "text.h"
#include "tree_edits.h"

namespace dw {

// Every node name the rules use must exist in its grammar, or the rule silently counts nothing.
TEST(Languages, EveryRuleNamesARealNode) {
  for (const LanguageRules& r : all_language_rules()) {
    const TSLanguage* lang = r.grammar();
    // ASSERT leaves the whole test at the first grammar that is too old, while the EXPECTs below
    // carry on past a bad name.
    ASSERT_GE(ts_language_abi_version(lang), 14u) << r.name;
    // The lookup returns 0 for an unknown name. Its last argument asks for named nodes here; the
    // operators below are literal tokens such as &&, which a grammar holds as unnamed symbols,
    // hence false there.
    for (const auto* list : {&r.functions, &r.decisions, &r.arms, &r.logical, &r.nesting})
      for (const std::string& name : *list)
        EXPECT_NE(ts_language_symbol_for_name(lang, name.data(), name.size(), true), 0) << r.name << ": " << name;
    for (const std::string& op : r.operators)
      EXPECT_NE(ts_language_symbol_for_name(lang, op.data(), op.size(), false), 0) << r.name << ": " << op;
  }
}

// One row of the table below. The path is not opened, its ending picks the rules, and expected
// lists the functions in the order the reader must return them.
struct FnCase {
  std::string path, source;
  std::vector<Function> expected;  // name, first, last, complexity, depth
};

// A case reads as its file in test names and failure messages, not as the bytes of its strings.
void PrintTo(const FnCase& c, std::ostream* out) { *out << c.path; }

// gtest wants parameter names that are unique and made of letters, digits and underscores, so a
// case is named by its extension: "a.rs" becomes rs, "A.java" becomes java. A second row with the
// same extension would clash.
std::string case_name(const ::testing::TestParamInfo<FnCase>& info) {
  return info.param.path.substr(info.param.path.rfind('.') + 1);
}

class FunctionsByLanguage : public ::testing::TestWithParam<FnCase> {};

TEST_P(FunctionsByLanguage, FindsFunctionsWithComplexityAndDepth) {
  const FnCase& c = GetParam();
  const LanguageRules* rules = rules_for_path(c.path);
  ASSERT_NE(rules, nullptr) << c.path;
  FunctionReader reader;
  ParsedFile parsed = reader.read(*rules, c.source, count_lines(c.source));
  // The loop below indexes both lists with the same i, so a different count has to stop the test
  // here.
  ASSERT_EQ(parsed.functions.size(), c.expected.size()) << c.path;
  for (size_t i = 0; i < c.expected.size(); ++i) {
    const Function& got = parsed.functions[i];
    const Function& want = c.expected[i];
    EXPECT_EQ(got.name, want.name) << c.path;
    EXPECT_EQ(got.first, want.first) << c.path << " " << want.name;
    EXPECT_EQ(got.last, want.last) << c.path << " " << want.name;
    EXPECT_EQ(got.complexity, want.complexity) << c.path << " " << want.name;
    EXPECT_EQ(got.depth, want.depth) << c.path << " " << want.name;
  }
}

// Complexity starts at 1 and each decision adds 1: a.c has two cases and one ?:, giving 4, as
// default adds nothing. Depth counts nested blocks: try, for and if in a.cpp make 3, while the
// ternary in a.tsx adds to complexity and leaves depth at 0. A nested named function, like inner
// in a.py, gets an entry of its own, though its lines also lie within outer's range. Names come
// without pointer or class, as find and size show.
INSTANTIATE_TEST_SUITE_P(
    Table, FunctionsByLanguage,
    ::testing::Values(
        FnCase{"a.rs",
               "fn pick(x: i32, y: bool) -> i32 {\n"
               "    if x > 0 && y { return 1; }\n"
               "    for i in 0..x { while i > 2 || y { break; } }\n"
               "    match x { 1 => 2, 2 => 3, _ => 4 }\n"
               "}\n"
               "fn empty() {}\n",
               // if, &&, for, while, ||, three arms
               {{"pick", 1, 5, 9, 2}, {"empty", 6, 6, 1, 0}}},
        FnCase{"a.c",
               "static int *find(int n) {\n"
               "  switch (n) { case 1: return 0; case 2: break; default: break; }\n"
               "  return n > 2 ? &n : 0;\n"
               "}\n",
               {{"find", 1, 4, 4, 1}}},
        FnCase{"a.cpp",
               "int Widget::size(int a) const {\n"
               "  try { for (auto x : v) { if (a) return 1; } } catch (...) { return 2; }\n"
               "  auto f = [](int&& r) { return r && true; };\n"
               "  return 0;\n"
               "}\n",
               // range-for, if, catch, the lambda's && (lambdas are part of their function); T&& is no operator
               {{"size", 1, 5, 5, 3}}},
        FnCase{"a.py",
               "def outer(a, b):\n"
               "    if a and b:\n"
               "        return [x for x in a if x]\n"
               "    elif b:\n"
               "        pass\n"
               "    def inner():\n"
               "        while True:\n"
               "            pass\n"
               "    try:\n"
               "        return 1 if a else 2\n"
               "    except ValueError:\n"
               "        return 3\n",
               {{"outer", 1, 12, 8, 1}, {"inner", 6, 8, 2, 1}}},
        FnCase{"a.js",
               "function top(a) { return a ?? (a || 1); }\n"
               "const arrow = (x) => { if (x) { return 1 } };\n"
               "class K { method(v) { switch (v) { case 1: return 1; default: return 0; } } }\n",
               {{"top", 1, 1, 3, 0}, {"arrow", 2, 2, 2, 1}, {"method", 3, 3, 2, 1}}},
        FnCase{"a.ts",
               "export function typed(a: number): number {\n"
               "  for (const k in obj) { if (k && a) { return 1; } }\n"
               "  return a > 1 ? 1 : 0;\n"
               "}\n",
               {{"typed", 1, 4, 5, 2}}},
        FnCase{"a.tsx",
               "const View = (p: Props) => {\n"
               "  return p.on ? <div>{p.a && <b/>}</div> : null;\n"
               "};\n",
               {{"View", 1, 3, 3, 0}}},
        FnCase{"a.go",
               "package a\n"
               "func (s *S) Run(x int) int {\n"
               "\tswitch x {\n"
               "\tcase 1:\n"
               "\t\treturn 1\n"
               "\tdefault:\n"
               "\t}\n"
               "\tfor x > 0 && s.ok { x-- }\n"
               "\treturn 0\n"
               "}\n",
               {{"Run", 2, 10, 4, 1}}},
        FnCase{"A.java",
               "class A {\n"
               "  A() {}\n"
               "  int f(int x) {\n"
               "    switch (x) { case 1: return 1; default: return 0; }\n"
               "  }\n"
               "  int g(int x) { try { if (x > 0 || x < -5) return 1; } catch (Exception e) { } return 0; }\n"
               "}\n",
               {{"A", 2, 2, 1, 0}, {"f", 3, 5, 2, 1}, {"g", 6, 6, 4, 2}}},
        FnCase{"a.cs",
               "class C {\n"
               "  int M(int x) {\n"
               "    foreach (var y in xs) { if (y == null || x > 1) { return 1; } }\n"
               "    return x ?? 0;\n"
               "  }\n"
               "}\n",
               {{"M", 2, 5, 5, 2}}},
        FnCase{"a.rb",
               "def check(x)\n"
               "  return 1 if x && y\n"
               "  case x\n"
               "  when 1 then 2\n"
               "  when 2 then 3\n"
               "  end\n"
               "end\n",
               {{"check", 1, 7, 5, 1}}},
        FnCase{"a.php",
               "<?php\n"
               "function load($a) {\n"
               "  if ($a and $b) { return 1; } elseif ($c) { return 2; }\n"
               "  foreach ($a as $v) { }\n"
               "}\n",
               {{"load", 2, 5, 5, 1}}},
        FnCase{"a.sh",
               "deploy() {\n"
               "  if [ -f x ]; then echo a; fi\n"
               "  test -d y && echo b || echo c\n"
               "  case \"$1\" in a) echo 1;; b) echo 2;; esac\n"
               "}\n",
               {{"deploy", 1, 5, 6, 1}}},
        FnCase{"a.R",
               "score <- function(x) {\n"
               "  if (x > 1 && x < 5) {\n"
               "    for (i in x) { }\n"
               "  }\n"
               "}\n",
               {{"score", 1, 5, 4, 2}}}),
    case_name);

// Every grammar names its comments differently (Rust's line_comment and block_comment have children
// of their own); a line holding only comment text is comment-only, one with code beside it is not.
TEST(Functions, CommentOnlyLinesInEveryLanguage) {
  struct Case {
    std::string path, source;
    std::vector<int> comment_lines;  // from 1
  };
  std::vector<Case> cases = {
      {"a.rs", "// line\n/// doc\n//! inner\n/* block\n   more */\nfn f() {} // trailing\n\n/** d */ fn g() {}\n",
       {1, 2, 3, 4, 5}},
      {"a.c", "// lead\nint x = 1; // trailing\n/* a\n   b */\n\nint y;\n", {1, 3, 4}},
      {"a.cpp", "// lead\n/* a\n   b */\nint x; // trailing\n", {1, 2, 3}},
      {"a.py", "# lead\nx = 1  # trailing\n#\n", {1, 3}},
      {"a.js", "// lead\n/* a\n   b */\nlet x = 1; // trailing\n", {1, 2, 3}},
      {"a.ts", "// lead\n/** a\n */\nlet x: number = 1; // trailing\n", {1, 2, 3}},
      {"a.tsx", "// lead\nconst v = <div>{/* inside */}</div>; // trailing\n", {1}},
      {"a.go", "// lead\n/* a */\npackage p // trailing\n", {1, 2}},
      {"A.java", "// lead\n/** doc\n */\nclass A {} // trailing\n", {1, 2, 3}},
      {"a.cs", "// lead\n/// <summary>doc</summary>\n/* a */\nclass A {} // trailing\n", {1, 2, 3}},
      {"a.rb", "# lead\n=begin\nblock\n=end\nx = 1 # trailing\n", {1, 2, 3, 4}},
      {"a.php", "<?php\n// lead\n# hash\n/* a */\n$x = 1; // trailing\n", {2, 3, 4}},
      {"a.sh", "#!/bin/sh\n# lead\nx=1 # trailing\n", {1, 2}},
      {"a.R", "# lead\nx <- 1 # trailing\n", {1}},
  };
  std::set<std::string> languages;
  // One reader takes the languages in turn, so it also has to switch grammars between files.
  FunctionReader reader;
  for (const Case& c : cases) {
    const LanguageRules* rules = rules_for_path(c.path);
    ASSERT_NE(rules, nullptr) << c.path;
    languages.insert(rules->name);
    int lines = count_lines(c.source);
    ParsedFile p = reader.read(*rules, c.source, lines);
    std::vector<bool> want(lines, false);
    for (int l : c.comment_lines) want[l - 1] = true;
    EXPECT_EQ(p.comment_only, want) << c.path;
  }
  // Fails when a language is added to the rules without a row here.
  EXPECT_EQ(languages.size(), all_language_rules().size());
}

// Functions the parser reused keep their cached figures; what a walk with the cache finds must equal a
// walk of a fresh parse, version after version, as lines shift and nested functions come and go.
TEST(Functions, CachedWalkEqualsFreshWalk) {
  struct Case {
    std::string path;
    std::vector<std::string> versions;
  };
  std::vector<Case> cases = {
      {"a.js",
       {"function a(x) { return x && 1; }\nfunction b(y) {\n  // why\n  if (y) { return 2; }\n  const inner = () => y || 3;\n}\n",
        "function a(x) { return x && 1; }\nfunction b(y) {\n  // why\n  if (y) { return 2; }\n  while (y) { y--; }\n  const inner = () => y || 3;\n}\n",
        "// lead\n\nfunction z() {}\nfunction a(x) { return x && 1; }\nfunction b(y) {\n  // why\n  if (y) { return 2; }\n  while (y) { y--; }\n  const inner = () => y || 3;\n}\n",
        "// lead\n\nfunction z() {}\nfunction b(y) {\n  if (y) { return 2; }\n  const inner = () => y || 3 || 4;\n}\n"}},
      {"a.rs",
       {"fn a(x: i32) -> i32 { if x > 0 { 1 } else { 2 } }\nfn b() {\n    /// doc\n    fn nested(y: bool) { while y {} }\n}\n",
        "fn z() {}\n\nfn a(x: i32) -> i32 { if x > 0 { 1 } else { 2 } }\nfn b() {\n    /// doc\n    fn nested(y: bool) { while y {} }\n}\n",
        "fn z() {}\n\nfn a(x: i32) -> i32 { if x > 0 { 1 } else { 2 } }\nfn b() {\n    for i in 0..2 {}\n    /// doc\n    fn nested(y: bool) { while y {} }\n}\n"}},
  };
  GitLibrary git;
  for (const Case& c : cases) {
    const LanguageRules& rules = *rules_for_path(c.path);
    // The second reader is given no tree and no cache, so its result cannot depend on what the
    // first one kept.
    FunctionReader reader, fresh_reader;
    // Cache and tree start empty for each case and carry over from version to version.
    FunctionCache cache;
    SyntaxTree tree{nullptr, ts_tree_delete};
    for (size_t v = 0; v < c.versions.size(); ++v) {
      const std::string& text = c.versions[v];
      if (tree) {
        const std::string& before = c.versions[v - 1];
        std::vector<Hunk> spots;
        line_diff({before.data(), before.size()}, {text.data(), text.size()},
                  {[&](const Hunk& h) { spots.push_back(h); }, [](bool, std::string_view) {}});
        // The old tree has to be told of the edits before the parser gets it, or its nodes would
        // be matched to positions that no longer fit the new text.
        edit_tree(tree.get(), {before, split_lines(before)}, {text, split_lines(text)}, spots);
      }
      SyntaxTree next{nullptr, ts_tree_delete};
      // Versions 1 and 3 ask for comment lines right after a version that did not, so functions
      // cached without them are met as well.
      bool line_kinds = v % 2 == 1;  // comment lines, from cached functions too, every other version
      // The old tree goes in for reuse and the new one comes out through next. They are kept apart
      // because the old one must live until the read is over.
      ParsedFile got = reader.read(rules, text, count_lines(text), tree.get(), &next, &cache, line_kinds);
      tree = std::move(next);
      ParsedFile want = fresh_reader.read(rules, text, count_lines(text));
      if (line_kinds) EXPECT_EQ(got.comment_only, want.comment_only) << c.path << " version " << v;
      ASSERT_EQ(got.functions.size(), want.functions.size()) << c.path << " version " << v;
      for (size_t i = 0; i < want.functions.size(); ++i) {
        const Function &g = got.functions[i], &w = want.functions[i];
        EXPECT_EQ(std::tie(g.name, g.first, g.last, g.complexity, g.depth),
                  std::tie(w.name, w.first, w.last, w.complexity, w.depth))
            << c.path << " version " << v << " function " << w.name;
      }
    }
    // Without this the test would also pass if the reader stored nothing, since both walks would
    // then be fresh.
    EXPECT_FALSE(cache.empty()) << c.path;
  }
}

TEST(Functions, TripleIsPeakMeanAndLongCount) {
  // Lengths are last - first + 1, so these are 50, 51 and 1 lines long.
  std::vector<Function> fns = {{"a", 1, 50, 3, 0}, {"b", 1, 51, 4, 0}, {"c", 10, 10, 1, 0}};
  Triple t = triple_of(fns);
  EXPECT_EQ(t.peak, 4);
  // Complexities 3, 4 and 1 average 2.666..., which comes back rounded to one decimal.
  EXPECT_DOUBLE_EQ(t.mean, 2.7);
  EXPECT_EQ(t.long_functions, 1);  // 50 lines is not long; 51 is
  // An empty list gives zeros, so the mean must not divide by the count unchecked.
  EXPECT_EQ(triple_of({}), (Triple{0, 0, 0}));
}

}  // namespace dw
