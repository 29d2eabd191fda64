// One measurement from repository to written files, stage by stage.
#pragma once
#include <optional>
#include <string>

#include "history.h"

namespace dw {

struct MeasureOptions {
  std::string repo_path;
  std::string repo_name;
  std::string json_out;
  std::optional<std::string> code_dir;
  WindowChoice window;
};

void measure(const MeasureOptions& options);

}  // namespace dw
