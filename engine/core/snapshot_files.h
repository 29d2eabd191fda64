// The code folder's files, one per unit, gzip-compressed ({unit}.json.gz): a long history's snapshots
// are mostly repeated text. A file is a series of gzip members, which gzip and zlib's readers join, so
// that the runs of a unit changed in many commits are compressed in parallel. Creating a file holds the folder's lock for the whole create,
// so a thousand snapshots cost about 30 ms however many threads write them: the files are made empty on
// a thread of their own as soon as the units are known, while the line origins are followed, and are
// filled in parallel later.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "units.h"

namespace dw {

// A text as one gzip member (zlib's default level).
std::string gzip_member(std::string_view text);

class SnapshotFiles {
 public:
  // Starts making {dir}/{unit}.json.gz, empty, for every unit with changes. Files already there are left
  // alone, and a failure only stops the making: writing the file then says what is wrong.
  SnapshotFiles(std::string dir, const UnitTable& table);
  ~SnapshotFiles();
  SnapshotFiles(const SnapshotFiles&) = delete;
  SnapshotFiles& operator=(const SnapshotFiles&) = delete;

  // Replaces the unit's file with the gzip members, in order; throws a Failure naming the file when that
  // fails.
  void write(size_t unit, const std::vector<std::string>& members) const;

 private:
  std::string path(size_t unit) const;

  std::string dir_;
  std::unique_ptr<std::atomic<bool>[]> made_;  // made empty here, so written without truncating
  std::atomic<bool> stop_{false};
  std::thread maker_;
};

}  // namespace dw
