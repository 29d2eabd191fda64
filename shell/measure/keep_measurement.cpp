#include "keep_measurement.h"

#include <system_error>

#include "entry_layout.h"
#include "key.h"
#include "make_current.h"
#include "replace_entry.h"
#include "text_file.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

struct Summary {
  std::string repository = "repository";
  std::size_t commits = 0;
};

Summary summary_of(const std::string& document) {
  nlohmann::json parsed = nlohmann::json::parse(document, nullptr, false);
  Summary summary;
  if (!parsed.is_object()) return summary;
  if (auto repo = parsed.find("repo"); repo != parsed.end() && repo->is_string()) {
    summary.repository = repo->get<std::string>();
  }
  if (auto commits = parsed.find("commits"); commits != parsed.end() && commits->is_array()) {
    summary.commits = commits->size();
  }
  return summary;
}

}  // namespace

std::string meta_text(std::uint64_t at, std::size_t commits, const std::string& repository) {
  nlohmann::ordered_json meta;
  meta["at"] = at;
  meta["commits"] = commits;
  meta["repo"] = repository;
  return meta.dump();
}

Reply keep_measurement(const FinishedRun& run, LastState& last) {
  std::string error;
  auto document = read_text(run.work_folder / layout::kDocument, error);
  if (!document) return Reply::fail(error);
  Summary summary = summary_of(*document);
  if (!write_text(run.work_folder / layout::kMeta, meta_text(run.start_ms, summary.commits, summary.repository),
                  error)) {
    return Reply::fail(error);
  }
  std::string key = entry_key(summary.repository);
  if (std::error_code failure = replace_entry(run.library, key, run.work_folder)) {
    return Reply::fail("The measurement could not be kept: " + failure.message());
  }
  make_current(run.library, key, summary.repository, last);
  return Reply::ok(std::move(*document));
}

}  // namespace dw
