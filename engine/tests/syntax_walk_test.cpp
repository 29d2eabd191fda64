/*
 * Holds the syntax walk to the behaviour of tree-sitter's own cursor. Both traversals are turned
 * into lines of text, one per node in visiting order, so comparing two vectors checks order, depth
 * and node facts together. One test descends everywhere over many languages and broken inputs; the
 * other refuses to enter one kind of node and expects the cursor's list with those subtrees cut
 * out.
 */
#include "syntax_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "languages.h"
#include "syntax_nodes.h"

namespace dw {

namespace {

// What the walk gives, its own facts checked against the public API's.
std::vector<std::string> by_walk(DwSyntaxWalk* walk, const TSTree* tree, const std::string& not_into = "") {
  std::vector<std::string> out;
  // The reset binds the walk to this tree, which lets one walk object serve many trees in turn.
  dw_syntax_walk_reset(walk, tree);
  DwSyntaxNode n;
  // The flag passed to next concerns the node returned before it: true enters that node's
  // children, false passes over them. It starts false because no node has been returned yet.
  for (bool descend = false; dw_syntax_walk_next(walk, descend, &n);) {
    EXPECT_EQ(n.symbol, ts_node_symbol(n.node));
    EXPECT_EQ(n.named, ts_node_is_named(n.node));
    EXPECT_EQ(n.start.row, ts_node_start_point(n.node).row);
    EXPECT_EQ(n.end.column, ts_node_end_point(n.node).column);
    // The depth and leaf values come from the walk itself, while the rest of the line is read from
    // the node, so a wrong depth or leaf shows up when the lists are compared.
    out.push_back(describe_node(n.node, n.depth, n.leaf));
    // A node of the excluded type is still listed; only what lies beneath it is left out.
    descend = ts_node_type(n.node) != not_into;
  }
  return out;
}

}  // namespace

// Hidden nodes, aliases, extras (comments), error and missing nodes, an empty text: the walk visits what
// the cursor visits, in its order, at its depths.
TEST(SyntaxWalk, VisitsWhatTheCursorVisits) {
  struct Case {
    std::string path, text;
  };
  std::vector<Case> cases = {
      {"a.rs", "/// doc\nfn f(x: i32) -> i32 { match x { 1 => 2, _ => { x } } }\nstruct S<T> { t: T }\n"},
      {"a.c", "static int *f(int n) { /* c */ return n > 2 ? &n : 0; }\n#define X 1\n"},
      {"a.cpp", "template <class T> int W<T>::size() const { auto f = [](int&& r) { return r; }; }\n"},
      {"a.py", "def f(a):\n    if a and b:\n        return [x for x in a]\n    # c\n    return {k: v for k, v in a}\n"},
      {"a.js", "class K { #p = 1; m(v) { return v?.w ?? `t${v}`; } }\nconst o = { a, b: 2, [c]: () => {} };\nx./* c */y;\n"},
      {"a.ts", "interface I<T> { f(x: T): void }\ntype U = A | B;\nlet x = <number>y;\n"},
      {"a.tsx", "const V = (p: P) => <div a=\"1\">{p.a && <b/>}</div>;\n"},
      {"a.go", "package a\nfunc (s *S) Run(x int) (int, error) {\n\tswitch x {\n\tcase 1:\n\t}\n\treturn 0, nil\n}\n"},
      {"A.java", "class A<T> { @Override int f(int... x) { return switch (x[0]) { case 1 -> 2; default -> 0; }; } }\n"},
      {"a.cs", "class C { int M(int? x) => x ?? 0; string S { get; set; } = $\"{1}\"; }\n"},
      {"a.rb", "def check(x)\n  return 1 if x && y\n  [1, 2].map { |v| v * 2 }\nend\n"},
      {"a.php", "<?php\nfunction load($a) { return fn($x) => $x + $a; }\n?>\n<b>html</b>\n"},
      {"a.sh", "deploy() {\n  if [ -f x ]; then echo \"a $1\"; fi\n  cat <<EOF\nbody\nEOF\n}\n"},
      {"a.R", "score <- function(x) { if (x > 1 && x < 5) x[[1]] else NULL }\n"},
      {"a.js", "function broken( { if (x { return 1 }\nlet = ;\n"},  // error recovery
      {"a.c", "int f() { return 1 }\n"},                          // a missing ";"
      {"a.py", ""},
  };
  // The walk and parser are shared by all cases, so state wrongly kept from one tree would show as
  // a difference in a later one.
  DwSyntaxWalk* walk = dw_syntax_walk_new();
  TSParser* parser = ts_parser_new();
  for (const Case& c : cases) {
    // The path serves only to choose the grammar; no file is opened. The result is dereferenced at
    // once, so a new case needs a path that has rules.
    ts_parser_set_language(parser, rules_for_path(c.path)->grammar());
    TSTree* tree = ts_parser_parse_string(parser, nullptr, c.text.data(), static_cast<uint32_t>(c.text.size()));
    EXPECT_EQ(by_walk(walk, tree), cursor_nodes(tree)) << c.path << ": " << c.text;
    ts_tree_delete(tree);
  }
  ts_parser_delete(parser);
  dw_syntax_walk_delete(walk);
}

// Not descending skips exactly the node's subtree.
TEST(SyntaxWalk, SkipsTheSubtreesItIsToldTo) {
  std::string text = "function a(x) { if (x) { return [1, 2]; } }\nlet b = { c: () => { d(); } };\n";
  TSParser* parser = ts_parser_new();
  ts_parser_set_language(parser, rules_for_path("a.js")->grammar());
  TSTree* tree = ts_parser_parse_string(parser, nullptr, text.data(), static_cast<uint32_t>(text.size()));
  std::vector<std::string> want;
  int below = -1;  // the depth of the block whose subtree is left out, or -1
  for (const std::string& line : cursor_nodes(tree)) {
    // The line begins with the depth, and stoi stops at the space after it: "2 statement_block
    // ..." gives 2.
    int depth = std::stoi(line);
    // The cursor lists a parent before its children, so a block's subtree is the unbroken run of
    // deeper lines that follows it. With a block at depth 2, lines at depth 3 or more are dropped
    // until one at 2 or less appears.
    if (below >= 0 && depth > below) continue;
    // Only kept lines get here, so a block nested in a skipped one cannot move the limit. The
    // spaces around the name make it match the whole node type.
    below = line.find(" statement_block ") != std::string::npos ? depth : -1;
    want.push_back(line);
  }
  DwSyntaxWalk* walk = dw_syntax_walk_new();
  EXPECT_EQ(by_walk(walk, tree, "statement_block"), want);
  dw_syntax_walk_delete(walk);
  ts_tree_delete(tree);
  ts_parser_delete(parser);
}

}  // namespace dw
