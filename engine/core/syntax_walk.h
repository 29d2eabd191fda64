// A walk over a syntax tree's visible nodes in document order: the nodes, depths and order of
// TSTreeCursor's first-child, next-sibling and parent steps, read from the tree's own nodes at a third to
// a half of the cursor's cost (the cursor rebuilds its place among the siblings at every step).
#pragma once
#include <stdbool.h>
#include <stdint.h>
#include <tree_sitter/api.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  TSNode node;       // for everything else the public API tells
  TSSymbol symbol;   // as ts_node_symbol gives it
  bool named;        // as ts_node_is_named
  bool leaf;         // no visible children
  uint32_t depth;    // the root's is 0
  TSPoint start, end;
} DwSyntaxNode;

typedef struct DwSyntaxWalk DwSyntaxWalk;

DwSyntaxWalk* dw_syntax_walk_new(void);
void dw_syntax_walk_delete(DwSyntaxWalk* walk);

// Starts again at the root of `tree`, which must outlive the walk's use of it.
void dw_syntax_walk_reset(DwSyntaxWalk* walk, const TSTree* tree);

// The next node into `out`: the root first; then the first child of the last node when `descend` and
// it has one, else the node after the last node's subtree. False once every node was given.
bool dw_syntax_walk_next(DwSyntaxWalk* walk, bool descend, DwSyntaxNode* out);

#ifdef __cplusplus
}
#endif
