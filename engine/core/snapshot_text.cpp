#include "snapshot_text.h"

#include "json_text.h"
#include "text.h"

namespace dw {

namespace {

// The lines of a diff's added or deleted text, in order.
std::vector<std::string_view> diff_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Writes lines[next, next + count) as an array of strings and moves next past them.
void strings(JsonText& j, const std::vector<std::string_view>& lines, size_t& next, size_t count) {
  j.raw("[");
  for (size_t i = 0; i < count && next < lines.size(); ++i) {
    if (i) j.raw(",");
    j.str(lines[next++]);
  }
  j.raw("]");
}

// An edit's entries: each spot's old positions and the new lines that replace them, taken in order from
// `lines` (the spots' added lines), or at the spots' own new positions when `at_positions`.
void edit(JsonText& j, const std::vector<Hunk>& spots, const std::vector<std::string_view>& lines,
          bool at_positions) {
  j.raw(",\"edit\":[");
  size_t next = 0;
  for (size_t i = 0; i < spots.size(); ++i) {
    const Hunk& s = spots[i];
    j.raw(i ? ",[" : "[").num(s.old_start).raw(",").num(s.old_start + s.old_count).raw(",");
    if (at_positions) next = static_cast<size_t>(s.new_start);
    strings(j, lines, next, s.new_count);
    j.raw("]");
  }
  j.raw("]");
}

void lines_part(const FileChange& f, const SnapshotInput& in, JsonText& j) {
  if (in.form == SnapshotForm::continuous) {
    edit(j, f.spots, diff_lines(in.added_text), false);
  } else if (in.form == SnapshotForm::bridged) {
    // The window left the branch of the previous snapshot (a merged side branch, or back from one):
    // the edit goes from that snapshot's version to this one.
    edit(j, *in.bridge, split_lines(in.new_text), true);
  } else {
    std::vector<std::string_view> lines = split_lines(in.new_text);
    size_t next = 0;
    j.raw(",\"lines\":");
    strings(j, lines, next, lines.size());
  }
}

void after_origin(const FileChange& f, const SnapshotInput& in, JsonText& j) {
  j.raw("],\"added\":[");
  bool first = true;
  for (const Hunk& s : f.spots)
    for (int i = 0; i < s.new_count; ++i, first = false) j.raw(first ? "" : ",").num(s.new_start + i + 1);
  // Removed lines are shown when the version before was not too large to show.
  bool show_removed = in.form == SnapshotForm::continuous || (f.has_old && f.old_size <= kMaxShownBytes);
  std::vector<std::string_view> deleted_lines = diff_lines(in.deleted_text);
  j.raw("],\"removed\":[");
  size_t next_deleted = 0;
  first = true;
  for (const Hunk& s : f.spots) {
    if (s.old_count == 0 || !show_removed) {
      next_deleted += static_cast<size_t>(s.old_count);
      continue;
    }
    j.raw(first ? "{\"after\":" : ",{\"after\":").num(s.new_start).raw(",\"lines\":");
    strings(j, deleted_lines, next_deleted, s.old_count);
    j.raw("}");
    first = false;
  }
  j.raw("],\"fns\":[").raw(in.fns_json).raw("]}");
}

}  // namespace

void snapshot_pieces(const FileChange& f, const SnapshotInput& in, std::string& head, std::string& tail) {
  JsonText j{std::move(head)};
  j.raw("{\"k\":").num(f.commit);
  if (!f.has_new || f.new_lines == 0) {
    j.raw(",\"gone\":true}");
  } else if (too_large_to_show(f)) {
    j.raw(",\"skipped\":true}");
  } else {
    lines_part(f, in, j);
    j.raw(",\"origin\":[");
    JsonText t{std::move(tail)};
    after_origin(f, in, t);
    tail = std::move(t.out);
  }
  head = std::move(j.out);
}

void join_snapshot(const FileChange& f, std::string_view head, std::string_view tail, const OriginRuns& origin,
                   std::string& out) {
  out += head;
  if (!shows_lines(f)) return;
  JsonText j{std::move(out)};
  for (size_t i = 0; i < origin.size(); ++i)
    j.raw(i ? ",[" : "[").num(origin[i].first).raw(",").num(origin[i].second).raw("]");
  out = std::move(j.out);
  out += tail;
}

}  // namespace dw
