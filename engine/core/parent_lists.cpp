#include "parent_lists.h"

#include <sstream>
#include <string>

#include "repository_files.h"

namespace dw {

namespace {

// git's lists are short; a larger one is not such a list.
constexpr size_t kMaxList = 64 * kMiB;

// The ids at the start of each line, as long as they run ("#" comments hold none).
template <typename Line>
void each_line_of_ids(const std::string& path, Line line) {
  std::istringstream in(read_regular_file(path, kMaxList).value_or(""));
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream words(text);
    std::vector<git_oid> ids;
    std::string word;
    git_oid oid;
    while (words >> word && word.size() == GIT_OID_HEXSZ && git_oid_fromstr(&oid, word.c_str()) == 0)
      ids.push_back(oid);
    if (!ids.empty()) line(ids);
  }
}

}  // namespace

ParentLists read_parent_lists(git_repository* repo) {
  ParentLists lists;
  each_line_of_ids(std::string(git_repository_path(repo)) + "shallow",
                   [&](const std::vector<git_oid>& ids) { lists.shallow.insert(ids.front()); });
  each_line_of_ids(std::string(git_repository_commondir(repo)) + "info/grafts", [&](const std::vector<git_oid>& ids) {
    lists.grafts[ids.front()].assign(ids.begin() + 1, ids.end());
  });
  return lists;
}

}  // namespace dw
