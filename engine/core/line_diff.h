// Line diffs of two texts as git makes them: no context lines, the indent heuristic.
#pragma once
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include "file_change.h"

namespace dw {

// A text, or no data at all (a missing blob), which libgit2 tells apart from an empty file.
struct Content {
  const char* data = nullptr;
  size_t size = 0;
};

// What a diff reports: each changed spot (positions from 0 within the whole texts), then its deleted and
// added lines, each with its line end where it has one.
struct DiffSink {
  std::function<void(const Hunk&)> spot;
  std::function<void(bool added, std::string_view line)> line;
};

// git's diff of a and b. Most changes are, past the lines both texts share at their start and end,
// one block that no equal line beside it lets slide, or two blocks sharing no line: git's diff changes
// exactly those lines, so they are answered here; libgit2 answers the rest.
void line_diff(Content a, Content b, const DiffSink& sink);

// The same, always by libgit2: what line_diff agrees with.
void libgit2_line_diff(Content a, Content b, const DiffSink& sink);

// Lines added and deleted by the diff that ignores white space (git diff -w).
std::pair<int, int> count_ignoring_white_space(Content a, Content b);

}  // namespace dw
