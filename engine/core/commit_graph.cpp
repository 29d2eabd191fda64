#include "commit_graph.h"

#include <openssl/evp.h>

#include <cstring>
#include <limits>

#include "repository_files.h"

namespace dw {

namespace {

constexpr size_t kHeader = 8, kChunkEntry = 12, kOid = GIT_OID_RAWSZ, kCommitData = kOid + 16;
constexpr uint32_t kNoParent = 0x70000000, kEdgeFlag = 0x80000000;
// About 70 bytes a commit: room for some fifteen million commits.
constexpr size_t kMaxCommitGraph = 1024 * kMiB;

constexpr uint32_t chunk_id(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
         uint32_t(uint8_t(name[3]));
}

// The file ends with the SHA-1 of everything before it. git does not check it when it reads the file, and
// then reads wrong parents from a damaged one; here a damaged file is left aside.
bool checksum_matches(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  size_t body = data.size() - kOid;
  return EVP_Digest(data.data(), body, digest, &length, EVP_sha1(), nullptr) == 1 && length == kOid &&
         std::memcmp(digest, data.data() + body, kOid) == 0;
}

// The size the chunk table implies: the last entry's offset, where the trailing checksum begins, plus
// the checksum. None where the header is not a commit-graph's.
std::optional<uint64_t> implied_size(const RegularFile& file) {
  std::string head = file.read(0, kHeader);
  if (head.size() < kHeader || std::memcmp(head.data(), "CGPH", 4) != 0) return std::nullopt;
  const size_t chunks = uint8_t(head[6]), last = kHeader + chunks * kChunkEntry;
  std::string entry = file.read(last, kChunkEntry);
  if (entry.size() < kChunkEntry) return std::nullopt;
  uint64_t offset = 0;
  for (size_t i = 4; i < kChunkEntry; ++i) offset = offset << 8 | uint8_t(entry[i]);
  return offset + kOid;
}

}  // namespace

std::optional<CommitGraph> CommitGraph::open(const std::string& objects_dir) {
  std::optional<RegularFile> file =
      RegularFile::open(objects_dir + "/info/commit-graph", std::numeric_limits<size_t>::max());
  if (!file) return std::nullopt;
  // Only a file exactly as long as its own header says is read whole: any other is damaged, and left
  // aside as git leaves it.
  if (implied_size(*file) != file->size()) return std::nullopt;
  file->limit(kMaxCommitGraph);
  CommitGraph graph(file->read(0, file->size()));
  if (!graph.holds_together()) return std::nullopt;
  return graph;
}

uint32_t CommitGraph::word(size_t at) const {
  const auto* b = reinterpret_cast<const unsigned char*>(data_.data() + at);
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

// Every offset, count and parent the walk will read is checked once here, so reading never leaves the
// file or names a commit it does not hold.
bool CommitGraph::holds_together() {
  const size_t size = data_.size();
  if (size < kHeader + kChunkEntry + kOid || std::memcmp(data_.data(), "CGPH", 4) != 0) return false;
  if (!checksum_matches(data_)) return false;
  const auto version = uint8_t(data_[4]), hash = uint8_t(data_[5]), chunks = uint8_t(data_[6]),
             bases = uint8_t(data_[7]);
  if (version != 1 || hash != 1 || chunks == 0 || bases != 0) return false;  // SHA-1, not part of a chain
  const size_t table_end = kHeader + (size_t(chunks) + 1) * kChunkEntry, trailer = size - kOid;
  if (table_end > trailer) return false;
  struct Chunk {
    size_t at = 0, length = 0;
    bool found = false;
  } fanout, lookup, commits, edges;
  size_t previous = table_end;
  Chunk* open = nullptr;  // the chunk whose end the next offset gives
  for (size_t i = 0; i <= chunks; ++i) {
    size_t entry = kHeader + i * kChunkEntry;
    uint32_t id = word(entry);
    uint64_t offset = uint64_t(word(entry + 4)) << 32 | word(entry + 8);
    if (offset < previous || offset > trailer || (i == chunks) != (id == 0)) return false;
    if (open) open->length = offset - previous;
    previous = offset;
    Chunk* here = id == chunk_id("OIDF")   ? &fanout
                  : id == chunk_id("OIDL") ? &lookup
                  : id == chunk_id("CDAT") ? &commits
                  : id == chunk_id("EDGE") ? &edges
                                           : nullptr;  // chunks git added later, not needed here
    if (here && here->found) return false;
    if (here) *here = {offset, 0, true};
    open = here;
  }
  if (!fanout.found || fanout.length != 256 * 4 || !lookup.found || !commits.found) return false;
  fanout_ = fanout.at;
  for (size_t b = 0; b < 256; ++b) {
    uint32_t n = word(fanout_ + b * 4);
    if (n < count_) return false;
    count_ = n;
  }
  if (lookup.length != size_t(count_) * kOid || commits.length != size_t(count_) * kCommitData) return false;
  if (edges.found && edges.length % 4 != 0) return false;
  lookup_ = lookup.at;
  commits_ = commits.at;
  edges_ = edges.at;
  edge_count_ = edges.length / 4;
  for (uint32_t i = 0; i + 1 < count_; ++i)
    if (std::memcmp(data_.data() + lookup_ + i * kOid, data_.data() + lookup_ + (i + 1) * kOid, kOid) >= 0)
      return false;
  std::vector<uint32_t> parents;
  for (uint32_t i = 0; i < count_; ++i)
    if (!read_parents(i, parents)) return false;
  return true;
}

// The parents' places into `out`; false where the file names a place outside itself or leaves an extra
// edge list unended.
bool CommitGraph::read_parents(uint32_t place, std::vector<uint32_t>& out) const {
  out.clear();
  size_t at = commits_ + size_t(place) * kCommitData + kOid;
  uint32_t first = word(at), second = word(at + 4);
  if (first == kNoParent) return second == kNoParent;
  out.push_back(first);
  if (second == kNoParent) {
  } else if (!(second & kEdgeFlag)) {
    out.push_back(second);
  } else {
    for (size_t e = second & ~kEdgeFlag;; ++e) {  // the second and later parents, the last one flagged
      if (e >= edge_count_) return false;
      uint32_t p = word(edges_ + e * 4);
      out.push_back(p & ~kEdgeFlag);
      if (p & kEdgeFlag) break;
    }
  }
  for (uint32_t p : out)
    if (p >= count_) return false;
  return true;
}

std::optional<uint32_t> CommitGraph::find(const git_oid& oid) const {
  uint8_t first = oid.id[0];
  uint32_t lo = first ? word(fanout_ + (first - 1) * 4) : 0, hi = word(fanout_ + first * 4);
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    int c = std::memcmp(data_.data() + lookup_ + size_t(mid) * kOid, oid.id, kOid);
    if (c == 0) return mid;
    if (c < 0) lo = mid + 1;
    else hi = mid;
  }
  return std::nullopt;
}

git_oid CommitGraph::oid(uint32_t place) const {
  git_oid out;
  std::memcpy(out.id, data_.data() + lookup_ + size_t(place) * kOid, kOid);
  return out;
}

git_oid CommitGraph::tree(uint32_t place) const {
  git_oid out;
  std::memcpy(out.id, data_.data() + commits_ + size_t(place) * kCommitData, kOid);
  return out;
}

std::vector<uint32_t> CommitGraph::parents(uint32_t place) const {
  std::vector<uint32_t> out;
  read_parents(place, out);  // checked when the file was opened
  return out;
}

}  // namespace dw
