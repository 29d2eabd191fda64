// The measurement document, top-level keys in their fixed order.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "areas.h"
#include "code_files.h"
#include "commit_figures.h"
#include "line_origins.h"

namespace dw {

struct MeasuredWindow {
  std::string repo;
  const std::vector<Commit>& commits;
  const UnitTable& table;
  const std::vector<Area>& areas;
  const std::vector<CommitFigures>& figures;
  const std::vector<UnitCode>& code;
  const LineTally& tally;
};

// The parts that need no code measurements: built while the code stage runs (w.code is not read).
struct DocumentStart {
  nlohmann::ordered_json units, areas, commits, signature, validation, correction;
};
DocumentStart start_document(const MeasuredWindow& w);

nlohmann::ordered_json build_document(const MeasuredWindow& w, DocumentStart start);

// The part of `repo` a page shows as its short name: after the last "/" of its first word.
std::string short_name(const std::string& repo);

}  // namespace dw
