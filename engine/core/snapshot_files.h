// The code folder's files, one per unit, gzip-compressed ({unit}.json.gz): a long history's snapshots
// are mostly repeated text. Creating a file holds the folder's lock for the whole create,
// so a thousand snapshots cost about 30 ms however many threads write them: the files are made empty on
// a thread of their own as soon as the units are known, while the line origins are followed, and are
// filled in parallel later.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "units.h"

namespace dw {

class SnapshotFiles {
 public:
  // Starts making {dir}/{unit}.json.gz, empty, for every unit with changes. Files already there are left
  // alone, and a failure only stops the making: writing the file then says what is wrong.
  SnapshotFiles(std::string dir, const UnitTable& table);
  ~SnapshotFiles();
  SnapshotFiles(const SnapshotFiles&) = delete;
  SnapshotFiles& operator=(const SnapshotFiles&) = delete;

  // Replaces the unit's file with the JSON text, compressed; throws a Failure naming the file when that fails.
  void write(size_t unit, const std::string& json) const;

 private:
  std::string path(size_t unit) const;

  std::string dir_;
  std::unique_ptr<std::atomic<bool>[]> made_;  // made empty here, so written without truncating
  std::atomic<bool> stop_{false};
  std::thread maker_;
};

}  // namespace dw
