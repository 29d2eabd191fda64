#include "syntax_walk.h"

#include "alloc.h"
#include "language.h"
#include "subtree.h"
#include "tree.h"

// The children of one node, hidden ones included, and where the walk is among them.
typedef struct {
  const Subtree* children;
  uint32_t count, index;
  uint32_t structural;      // children so far that are not extras: the index into the aliases
  const TSSymbol* aliases;  // of the parent's production, or NULL
  Length position;          // the parent's start before the first child, then the end of the last one
  uint32_t depth;           // of the visible children
} Frame;

struct DwSyntaxWalk {
  const TSTree* tree;
  Frame* frames;
  uint32_t size, capacity;
  bool started;
  const Subtree* last;  // the node given last, with its start and depth
  Length last_start;
  uint32_t last_depth;
};

DwSyntaxWalk* dw_syntax_walk_new(void) { return ts_calloc(1, sizeof(DwSyntaxWalk)); }

void dw_syntax_walk_delete(DwSyntaxWalk* walk) {
  if (!walk) return;
  ts_free(walk->frames);
  ts_free(walk);
}

void dw_syntax_walk_reset(DwSyntaxWalk* walk, const TSTree* tree) {
  walk->tree = tree;
  walk->size = 0;
  walk->started = false;
  walk->last = NULL;
}

// Like the runtime's own allocations, a failed one ends the process.
static void push(DwSyntaxWalk* walk, const Subtree* parent, Length start, uint32_t depth) {
  if (walk->size == walk->capacity) {
    walk->capacity = walk->capacity ? 2 * walk->capacity : 64;
    walk->frames = ts_realloc(walk->frames, walk->capacity * sizeof(Frame));
  }
  walk->frames[walk->size++] = (Frame){
      .children = ts_subtree_children(*parent),
      .count = parent->ptr->child_count,
      .aliases = ts_language_alias_sequence(walk->tree->language, parent->ptr->production_id),
      .position = start,
      .depth = depth,
  };
}

static bool has_visible_children(Subtree s) { return ts_subtree_child_count(s) > 0 && s.ptr->visible_child_count > 0; }

static void give(DwSyntaxWalk* walk, const Subtree* s, Length start, TSSymbol alias, uint32_t depth,
                 DwSyntaxNode* out) {
  const TSLanguage* language = walk->tree->language;
  walk->last = s;
  walk->last_start = start;
  walk->last_depth = depth;
  out->node = ts_node_new(walk->tree, s, start, alias);
  out->symbol = ts_language_public_symbol(language, alias ? alias : ts_subtree_symbol(*s));
  out->named = alias ? ts_language_symbol_metadata(language, alias).named : ts_subtree_named(*s);
  out->leaf = !has_visible_children(*s);
  out->depth = depth;
  out->start = start.extent;
  out->end = length_add(start, ts_subtree_size(*s)).extent;
}

bool dw_syntax_walk_next(DwSyntaxWalk* walk, bool descend, DwSyntaxNode* out) {
  if (!walk->started) {
    walk->started = true;
    give(walk, &walk->tree->root, ts_subtree_padding(walk->tree->root), 0, 0, out);
    return true;
  }
  if (descend && walk->last && has_visible_children(*walk->last))
    push(walk, walk->last, walk->last_start, walk->last_depth + 1);
  while (walk->size > 0) {
    Frame* f = &walk->frames[walk->size - 1];
    if (f->index == f->count) {
      --walk->size;
      continue;
    }
    const Subtree* child = &f->children[f->index];
    Length start = f->index == 0 ? f->position : length_add(f->position, ts_subtree_padding(*child));
    f->position = length_add(start, ts_subtree_size(*child));
    ++f->index;
    TSSymbol alias = 0;
    if (!ts_subtree_extra(*child)) {
      if (f->aliases) alias = f->aliases[f->structural];
      ++f->structural;
    }
    if (ts_subtree_visible(*child) || alias) {
      give(walk, child, start, alias, f->depth, out);
      return true;
    }
    // A hidden node: its children are the visible node's children in its place.
    if (has_visible_children(*child)) push(walk, child, start, f->depth);
  }
  walk->last = NULL;
  return false;
}
