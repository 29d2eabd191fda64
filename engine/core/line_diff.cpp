#include "line_diff.h"

#include <git2.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "git_handles.h"
#include "text.h"

namespace dw {

namespace {

constexpr size_t kBlock = 256;

// Length of the common start of x and y, n bytes at most, compared a block at a time.
size_t common_start(const char* x, const char* y, size_t n) {
  size_t i = 0;
  while (i + kBlock <= n && std::memcmp(x + i, y + i, kBlock) == 0) i += kBlock;
  while (i < n && x[i] == y[i]) ++i;
  return i;
}

// Length of the common end of the texts ending at x_end and y_end, n bytes at most.
size_t common_end(const char* x_end, const char* y_end, size_t n) {
  size_t i = 0;
  while (i + kBlock <= n && std::memcmp(x_end - i - kBlock, y_end - i - kBlock, kBlock) == 0) i += kBlock;
  while (i < n && x_end[-1 - i] == y_end[-1 - i]) ++i;
  return i;
}

bool line_start(const char* t, size_t at) { return at == 0 || t[at - 1] == '\n'; }

// Lines both texts share at their start and end, beyond this many next to the change, are left out of
// libgit2's diff: git's diff trims them too, but only after hashing every line (and libgit2 hashes both
// buffers whole). The lines kept on either side leave room for a changed block to slide as git slides
// it (its indent heuristic looks at most 100 shifts away).
constexpr size_t kKeptLines = 200;

struct Window {
  Content old_part, new_part;
  int skipped_lines = 0;
};

Window changed_window(Content a, Content b) {
  Window w{a, b, 0};
  if (!a.data || !b.data) return w;
  const char* x = a.data;
  const char* y = b.data;
  size_t n = std::min(a.size, b.size);
  size_t pre = common_start(x, y, n);
  // back to the start of the line the first difference is on, then kKeptLines lines further
  size_t start = pre;
  while (start > 0 && x[start - 1] != '\n') --start;
  for (size_t kept = 0; start > 0 && kept < kKeptLines; ++kept)
    for (--start; start > 0 && x[start - 1] != '\n';) --start;
  size_t suf = common_end(x + a.size, y + b.size, n - start);
  // forward to a line start in both, then kKeptLines lines further
  while (suf > 0 && !(line_start(x, a.size - suf) && line_start(y, b.size - suf))) --suf;
  for (size_t kept = 0; suf > 0 && kept < kKeptLines; ++kept) {
    size_t nl = std::string_view(x + a.size - suf, suf).find('\n');
    suf = nl == std::string_view::npos ? 0 : suf - nl - 1;
  }
  w.old_part = {x + start, a.size - start - suf};
  w.new_part = {y + start, b.size - start - suf};
  w.skipped_lines = count_line_breaks({x, start});
  return w;
}

git_diff_options diff_options(uint32_t flags) {
  git_diff_options opts = GIT_DIFF_OPTIONS_INIT;
  opts.context_lines = 0;
  opts.interhunk_lines = 0;
  opts.flags = GIT_DIFF_FORCE_TEXT | GIT_DIFF_INDENT_HEURISTIC | flags;
  return opts;
}

int start_index(int start, int count) { return count > 0 ? start - 1 : start; }

struct Relay {
  const DiffSink& sink;
  int skipped_lines;
};

int relay_hunk(const git_diff_delta*, const git_diff_hunk* hunk, void* payload) {
  auto* r = static_cast<Relay*>(payload);
  r->sink.spot({start_index(hunk->old_start, hunk->old_lines) + r->skipped_lines, hunk->old_lines,
                start_index(hunk->new_start, hunk->new_lines) + r->skipped_lines, hunk->new_lines});
  return 0;
}

int relay_line(const git_diff_delta*, const git_diff_hunk*, const git_diff_line* line, void* payload) {
  auto* r = static_cast<Relay*>(payload);
  if (line->origin == GIT_DIFF_LINE_ADDITION || line->origin == GIT_DIFF_LINE_DELETION)
    r->sink.line(line->origin == GIT_DIFF_LINE_ADDITION, {line->content, line->content_len});
  return 0;
}

int count_line(const git_diff_delta*, const git_diff_hunk*, const git_diff_line* line, void* payload) {
  auto* counts = static_cast<std::pair<int, int>*>(payload);
  counts->first += line->origin == GIT_DIFF_LINE_ADDITION;
  counts->second += line->origin == GIT_DIFF_LINE_DELETION;
  return 0;
}

// Each line of t, with its "\n" where it has one.
std::vector<std::string_view> raw_lines(std::string_view t) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < t.size();) {
    size_t nl = t.find('\n', at);
    size_t next = nl == std::string_view::npos ? t.size() : nl + 1;
    lines.push_back(t.substr(at, next - at));
    at = next;
  }
  return lines;
}

// Blocks this long on both sides nearly always share a line (a blank one, a brace), and finding out
// would cost a set of every line: they are taken as sharing one and left to libgit2.
constexpr size_t kMostLinesCompared = 2000;

bool share_a_line(const std::vector<std::string_view>& x, const std::vector<std::string_view>& y) {
  const auto& fewer = x.size() <= y.size() ? x : y;
  const auto& more = x.size() <= y.size() ? y : x;
  if (fewer.size() > kMostLinesCompared) return true;
  if (fewer.size() == 1) return std::find(more.begin(), more.end(), fewer[0]) != more.end();
  std::unordered_set<std::string_view> seen(fewer.begin(), fewer.end());
  return std::any_of(more.begin(), more.end(), [&](std::string_view l) { return seen.count(l) > 0; });
}

// git's diff first sets aside the lines both texts share at their start and end; when what remains of
// one text is empty, or the two remainders share no line, its Myers pass changes every remaining line,
// and a changed block moves only when the line before it equals its last line or the line after it its
// first. Without such a line the answer is known here.
bool obvious_diff(Content a, Content b, const DiffSink& sink) {
  std::string_view x(a.data ? a.data : "", a.size), y(b.data ? b.data : "", b.size);
  size_t n = std::min(x.size(), y.size());
  size_t start = common_start(x.data(), y.data(), n);
  if (start == x.size() && start == y.size()) return true;  // the same text
  while (start > 0 && x[start - 1] != '\n') --start;
  size_t end = common_end(x.data() + x.size(), y.data() + y.size(), n - start);
  while (end > 0 && !(line_start(x.data(), x.size() - end) && line_start(y.data(), y.size() - end))) --end;
  std::vector<std::string_view> gone = raw_lines(x.substr(start, x.size() - end - start));
  std::vector<std::string_view> came = raw_lines(y.substr(start, y.size() - end - start));
  if (!gone.empty() && !came.empty() && share_a_line(gone, came)) return false;

  std::string_view before, after;  // the shared lines next to the change, where there are any
  if (start > 0) {
    size_t from = start >= 2 ? x.rfind('\n', start - 2) : std::string_view::npos;
    from = from == std::string_view::npos ? 0 : from + 1;
    before = x.substr(from, start - from);
  }
  if (end > 0) {
    std::string_view tail = x.substr(x.size() - end);
    size_t nl = tail.find('\n');
    after = nl == std::string_view::npos ? tail : tail.substr(0, nl + 1);
  }
  auto slides = [&](const std::vector<std::string_view>& block) {
    return !block.empty() && ((!before.empty() && block.back() == before) || (!after.empty() && block.front() == after));
  };
  if (slides(gone) || slides(came)) return false;

  int line = count_line_breaks(x.substr(0, start));
  sink.spot({line, static_cast<int>(gone.size()), line, static_cast<int>(came.size())});
  for (std::string_view l : gone) sink.line(false, l);
  for (std::string_view l : came) sink.line(true, l);
  return true;
}

}  // namespace

// Buffers, not blobs: for blobs libgit2 reads the repository's attribute files on every diff (under the
// made-up path "file").
void libgit2_line_diff(Content a, Content b, const DiffSink& sink) {
  Window w = changed_window(a, b);
  git_diff_options opts = diff_options(0);
  Relay relay{sink, w.skipped_lines};
  git_check(git_diff_buffers(w.old_part.data, w.old_part.size, nullptr, w.new_part.data, w.new_part.size, nullptr,
                             &opts, nullptr, nullptr, relay_hunk, relay_line, &relay),
            "A file's diff could not be made");
}

void line_diff(Content a, Content b, const DiffSink& sink) {
  if (!obvious_diff(a, b, sink)) libgit2_line_diff(a, b, sink);
}

std::pair<int, int> count_ignoring_white_space(Content a, Content b) {
  Window w = changed_window(a, b);
  git_diff_options opts = diff_options(GIT_DIFF_IGNORE_WHITESPACE);
  std::pair<int, int> counts{0, 0};
  git_check(git_diff_buffers(w.old_part.data, w.old_part.size, nullptr, w.new_part.data, w.new_part.size, nullptr,
                             &opts, nullptr, nullptr, nullptr, count_line, &counts),
            "A file's diff could not be made");
  return counts;
}

}  // namespace dw
