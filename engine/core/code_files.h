// The per-unit pass: code snapshot files, the complexity of every unit after each of its commits,
// and what the quality figures need from the files at the end of the window.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "file_versions.h"
#include "functions.h"
#include "snapshot_files.h"
#include "snapshot_spill.h"
#include "units.h"

namespace dw {

inline constexpr int kLongFunction = 50;

struct Triple {
  int peak = 0;
  double mean = 0;
  int long_functions = 0;
  bool operator==(const Triple&) const = default;
};

struct FinalFile {
  std::string language;
  int lines = 0, nonblank = 0, comment_lines = 0;
  std::vector<Function> functions;
  bool parsed = false;
  std::vector<uint64_t> line_keys;  // non-blank lines, for duplicate blocks
  int unwraps = 0, clones = 0;      // Rust's .unwrap()/.expect( and .clone()
};

struct UnitCode {
  std::vector<std::optional<Triple>> triples;  // per change of the unit; none: no entry
  std::optional<FinalFile> final_file;         // code units that exist at the end
};

// Writes each unit's snapshot into files when there are files to write, from the text the diffs stage
// left in the spill.
std::vector<UnitCode> measure_code(const std::string& repo_path, const UnitTable& table,
                                   const SnapshotFiles* files, const SnapshotSpill* spill, int stage, int stages);

Triple triple_of(const std::vector<Function>& functions);
Triple seen_triple(const FunctionsSeen& seen);
FunctionsSeen functions_seen(const std::vector<Function>& functions);

}  // namespace dw
