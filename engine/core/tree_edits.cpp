/*
 * Turns the hunks of a line diff into `ts_tree_edit` calls on the old tree. For each hunk the line
 * numbers become byte offsets in both texts, the bytes both sides share at either end are trimmed
 * off, and the rest gives the edit's bytes and points.
 */
#include "tree_edits.h"

#include <algorithm>

#include "text.h"

namespace dw {

namespace {

// The subtraction works because the lines are views into `text` itself. An index past the last
// line gives the end of the text, as a hunk reaching the end needs.
uint32_t offset_of_line(LinedText t, size_t i) {
  return static_cast<uint32_t>(i < t.lines.size() ? t.lines[i].data() - t.text.data() : t.text.size());
}

// The point just past `bytes` when they begin at `from`.
TSPoint advance(TSPoint from, std::string_view bytes) {
  size_t nl = bytes.rfind('\n');
  if (nl == std::string_view::npos) return {from.row, from.column + static_cast<uint32_t>(bytes.size())};
  return {from.row + static_cast<uint32_t>(count_line_breaks(bytes)), static_cast<uint32_t>(bytes.size() - nl - 1)};
}

}  // namespace

// Last spot first: the positions of the spots before it are then still those of `before`.
void edit_tree(TSTree* tree, LinedText before, LinedText after, const std::vector<Hunk>& spots) {
  for (auto s = spots.rbegin(); s != spots.rend(); ++s) {
    uint32_t from = offset_of_line(before, s->old_start), to = offset_of_line(before, s->old_start + s->old_count);
    uint32_t new_from = offset_of_line(after, s->new_start), new_to = offset_of_line(after, s->new_start + s->new_count);
    std::string_view gone = before.text.substr(from, to - from), came = after.text.substr(new_from, new_to - new_from);
    size_t same_start = std::mismatch(gone.begin(), gone.end(), came.begin(), came.end()).first - gone.begin();
    // The common end may use just what the common start left over, so the two never overlap: "x"
    // against "xx" has a start of 1, `most` is 0, and one byte counts as inserted.
    size_t most = std::min(gone.size(), came.size()) - same_start, same_end = 0;
    while (same_end < most && gone[gone.size() - 1 - same_end] == came[came.size() - 1 - same_end]) ++same_end;
    gone = gone.substr(same_start, gone.size() - same_start - same_end);
    came = came.substr(same_start, came.size() - same_start - same_end);
    TSInputEdit e;
    e.start_byte = from + static_cast<uint32_t>(same_start);
    e.old_end_byte = e.start_byte + static_cast<uint32_t>(gone.size());
    // Counted from the old start, not `new_from`, since the spots before this one are not applied
    // yet.
    e.new_end_byte = e.start_byte + static_cast<uint32_t>(came.size());
    e.start_point = advance({static_cast<uint32_t>(s->old_start), 0}, before.text.substr(from, same_start));
    e.old_end_point = advance(e.start_point, gone);
    e.new_end_point = advance(e.start_point, came);
    ts_tree_edit(tree, &e);
  }
}

}  // namespace dw
