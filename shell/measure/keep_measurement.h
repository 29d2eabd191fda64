// Keeping a finished measurement: meta.json, the move into its entry, make-current.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "../last_state.h"
#include "../reply.h"

namespace dw {

struct FinishedRun {
  std::filesystem::path library;
  std::filesystem::path work_folder;  // holds the engine's files
  std::uint64_t start_ms;
};

// What was measured, as the entry remembers it so that it can be measured again.
struct KeptTarget {
  std::string target;         // a folder by its real path, or a clone address as given
  nlohmann::json window;      // the window asked for; null for the engine's default
  std::string window_line;    // the engine's "[window] ..." line, empty if it printed none
};

// The engine's line that says which commits it measured.
inline constexpr const char* kWindowLinePrefix = "[window] ";

// The document text as the engine wrote it, or the error that stopped the keeping. An entry of the
// same target is replaced whole or, on failure, left as it was; another target's entry whose key is
// the same stays, and this one is kept beside it under a key of its own.
Reply keep_measurement(const FinishedRun& run, const KeptTarget& kept, LastState& last);

// The listing data: {"at":...,"commits":...,"repo":...} in that order, then what the entry covers and
// where it came from.
std::string meta_text(std::uint64_t at, std::size_t commits, const std::string& repository);

}  // namespace dw
