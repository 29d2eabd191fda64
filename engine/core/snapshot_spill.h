// The code snapshots' text as the diffs stage writes it, waiting on disk for the line origins: one
// unnamed file in the code folder (removed by the system when the core ends, however it ends), each run
// of a file's versions one piece of it. The core then holds no snapshot text from one stage to the
// next. The pieces are not compressed: even zlib's fastest level costs more processor time than the
// rest of their way to the unit's file.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace dw {

struct SpillPlace {
  uint64_t offset = 0;
  uint32_t size = 0;
};

class SnapshotSpill {
 public:
  explicit SnapshotSpill(const std::string& dir);
  ~SnapshotSpill();
  SnapshotSpill(const SnapshotSpill&) = delete;
  SnapshotSpill& operator=(const SnapshotSpill&) = delete;

  // Stores a text, from any thread; throws a Failure when the disk refuses it.
  SpillPlace put(std::string_view text);
  // The text stored there.
  std::string get(const SpillPlace& place) const;

 private:
  std::string dir_;
  int fd_ = -1;
  std::atomic<uint64_t> end_{0};
};

}  // namespace dw
