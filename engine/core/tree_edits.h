// What a line diff changed, told to the syntax tree of the version before it, so that the parser can
// reuse what stayed.
#pragma once
#include <tree_sitter/api.h>

#include <string_view>
#include <vector>

#include "file_change.h"

namespace dw {

// A text with its lines (split_lines), as the diff's line numbers address it.
struct LinedText {
  std::string_view text;
  const std::vector<std::string_view>& lines;
};

// `tree` is the tree of `before`; `spots` is the diff from `before` to `after`. Each edit covers only the
// bytes that differ within its spot's lines.
void edit_tree(TSTree* tree, LinedText before, LinedText after, const std::vector<Hunk>& spots);

}  // namespace dw
