// Syntax-tree nodes as lines of text, for tests that compare trees or walks: depth, kind, symbol, named,
// leaf, and both ends in bytes and in points.
#pragma once
#include <tree_sitter/api.h>

#include <string>
#include <vector>

namespace dw {

inline std::string describe_node(TSNode n, uint32_t depth, bool leaf) {
  TSPoint a = ts_node_start_point(n), b = ts_node_end_point(n);
  return std::to_string(depth) + " " + ts_node_type(n) + " " + std::to_string(ts_node_symbol(n)) +
         (ts_node_is_named(n) ? " named" : "") + (leaf ? " leaf" : "") + " " + std::to_string(ts_node_start_byte(n)) +
         "-" + std::to_string(ts_node_end_byte(n)) + " " + std::to_string(a.row) + ":" + std::to_string(a.column) +
         "-" + std::to_string(b.row) + ":" + std::to_string(b.column);
}

// Every node the public cursor visits, descending everywhere.
inline std::vector<std::string> cursor_nodes(const TSTree* tree) {
  std::vector<std::string> out;
  TSTreeCursor cursor = ts_tree_cursor_new(ts_tree_root_node(tree));
  for (uint32_t depth = 0;;) {
    TSNode n = ts_tree_cursor_current_node(&cursor);
    out.push_back(describe_node(n, depth, ts_node_child_count(n) == 0));
    if (ts_tree_cursor_goto_first_child(&cursor)) {
      ++depth;
      continue;
    }
    for (;;) {
      if (ts_tree_cursor_goto_next_sibling(&cursor)) break;
      if (!ts_tree_cursor_goto_parent(&cursor)) {
        ts_tree_cursor_delete(&cursor);
        return out;
      }
      --depth;
    }
  }
}

}  // namespace dw
