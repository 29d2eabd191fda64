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

// The parts that need no code measurements, as JSON text: made while the code stage runs (w.code is
// not read).
struct DocumentStart {
  std::string head;  // from the opening brace to the signature
  std::string validation, correction;
};
DocumentStart start_document(const MeasuredWindow& w);

// The whole document as JSON text, ending with the version of the engine that measured it.
std::string document_text(const MeasuredWindow& w, const DocumentStart& start);

// The part of `repo` a page shows as its short name: after the last "/" of its first word.
std::string short_name(const std::string& repo);

}  // namespace dw
