// Keeping a finished measurement: meta.json, the move into its entry, make-current.
#pragma once

#include <cstdint>
#include <filesystem>

#include "../last_state.h"
#include "../reply.h"

namespace dw {

struct FinishedRun {
  std::filesystem::path library;
  std::filesystem::path work_folder;  // holds the engine's files
  std::uint64_t start_ms;
};

// The document text as the engine wrote it, or the error that stopped the keeping. An entry of the
// same key is replaced whole or, on failure, left as it was.
Reply keep_measurement(const FinishedRun& run, LastState& last);

// The compact listing data: {"at":...,"commits":...,"repo":...} in that order.
std::string meta_text(std::uint64_t at, std::size_t commits, const std::string& repository);

}  // namespace dw
