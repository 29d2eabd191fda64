// git's commit-graph file (objects/info/commit-graph), which `git gc` writes: the tree and the parents of
// every commit it holds, parents in the commit's own order, without reading the commits' objects. A file
// whose checksum or structure is not sound is not used at all.
#pragma once
#include <git2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dw {

class CommitGraph {
 public:
  // None when there is no single-file graph (a split one is left to the objects) or it is damaged.
  static std::optional<CommitGraph> open(const std::string& objects_dir);

  // The commit's place in the graph, when the graph holds it.
  std::optional<uint32_t> find(const git_oid& oid) const;
  git_oid oid(uint32_t place) const;
  git_oid tree(uint32_t place) const;
  // The places of the commit's parents, first parent first.
  std::vector<uint32_t> parents(uint32_t place) const;

 private:
  explicit CommitGraph(std::string data) : data_(std::move(data)) {}
  bool holds_together();
  bool read_parents(uint32_t place, std::vector<uint32_t>& out) const;
  uint32_t word(size_t at) const;

  std::string data_;
  size_t fanout_ = 0, lookup_ = 0, commits_ = 0, edges_ = 0;  // where the chunks begin
  size_t edge_count_ = 0;
  uint32_t count_ = 0;
};

}  // namespace dw
