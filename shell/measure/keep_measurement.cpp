#include "keep_measurement.h"

#include <regex>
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
  nlohmann::json first_time, last_time;  // the window's first and last commit times as written, if known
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
    auto time_of = [](const nlohmann::json& commit) {
      return commit.is_object() && commit.contains("t") && commit["t"].is_string() ? commit["t"] : nlohmann::json();
    };
    if (!commits->empty()) {
      summary.first_time = time_of(commits->front());
      summary.last_time = time_of(commits->back());
    }
  }
  return summary;
}

// True when the engine's window line says every commit of the history was measured; null when it said nothing.
nlohmann::json whole_history(const std::string& line) {
  static const std::regex all("^\\[window\\] (all [0-9]+ commits|the one commit):");
  static const std::regex part("^\\[window\\] .*?([0-9]+) of ([0-9]+) commits");
  std::smatch m;
  if (std::regex_search(line, all)) return true;
  if (std::regex_search(line, m, part)) return m[1] == m[2];
  return nullptr;
}

nlohmann::json meta_of(const std::filesystem::path& entry) {
  std::string ignored;
  auto text = read_text(entry / layout::kMeta, ignored);
  return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

// The first key, from the repository's own, whose entry is free or holds this same target. An entry
// whose target is not known (kept before entries remembered it) counts as another's.
std::string key_for(const std::filesystem::path& library, const std::string& repository, const std::string& target,
                    nlohmann::json& kept_meta) {
  const std::string base = entry_key(repository);
  for (int n = 1;; ++n) {
    std::string key = n == 1 ? base : base + "-" + std::to_string(n);
    std::error_code failure;
    if (!fs::exists(library / key, failure)) return key;
    nlohmann::json meta = meta_of(library / key);
    if (meta.is_object() && meta.value("target", nlohmann::json()) == target) {
      kept_meta = std::move(meta);
      return key;
    }
  }
}

}  // namespace

std::string meta_text(std::uint64_t at, std::size_t commits, const std::string& repository) {
  // ordered_json writes the members in the order they are added.
  nlohmann::ordered_json meta;
  meta["at"] = at;
  meta["commits"] = commits;
  meta["repo"] = repository;
  return meta.dump();
}

Reply keep_measurement(const FinishedRun& run, const KeptTarget& kept, LastState& last) {
  std::string error;
  auto document = read_text(run.work_folder / layout::kDocument, error);
  if (!document) return Reply::fail(error);
  Summary summary = summary_of(*document);
  nlohmann::json replaced;
  std::string key = key_for(run.library, summary.repository, kept.target, replaced);

  nlohmann::ordered_json meta = nlohmann::ordered_json::parse(meta_text(run.start_ms, summary.commits, summary.repository));
  meta["target"] = kept.target;
  if (!kept.window.is_null()) meta["window"] = kept.window;
  for (auto [name, value] : {std::pair{"from", summary.first_time}, std::pair{"to", summary.last_time},
                             std::pair{"whole", whole_history(kept.window_line)}}) {
    if (!value.is_null()) meta[name] = value;
  }
  // Measured again, an entry keeps its place in the list: the time it was first kept.
  meta["kept"] = replaced.is_object() && replaced.contains("kept") ? replaced["kept"] : nlohmann::json(run.start_ms);
  if (!write_text(run.work_folder / layout::kMeta, meta.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), error)) {
    return Reply::fail(error);
  }
  if (std::error_code failure = replace_entry(run.library, key, run.work_folder)) {
    return Reply::fail("The measurement could not be kept: " + failure.message());
  }
  make_current(run.library, key, summary.repository, last);
  return Reply::ok(std::move(*document));
}

}  // namespace dw
