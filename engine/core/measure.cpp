/*
 * Runs a whole measurement in five numbered stages: history, commit diffs, lines, code and report,
 * each working on what the ones before it produced. Two tasks run in the background beside the
 * long stages, describing the commits during the diffs and starting the document during the code
 * measurement, and each is joined before its result is used.
 */
#include "measure.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>
#include <optional>
#include <tuple>
#include <type_traits>

#include "areas.h"
#include "code_files.h"
#include "commit_diffs.h"
#include "commit_figures.h"
#include "document.h"
#include "git_handles.h"
#include "line_origins.h"
#include "progress.h"
#include "snapshot_files.h"
#include "snapshot_spill.h"
#include "units.h"

namespace dw {

namespace {

constexpr int kStages = 5;

void write_document(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes what is still buffered, so a write that fails only then, as on a full disk,
  // also shows in the test below.
  out.close();
  if (!out) throw Failure("The measurement could not be written to " + path + ": " + std::strerror(errno) + ".");
}

// The process ends right after the document is written, and freeing what the window holds block by
// block would take longer than writing it did: the system takes it back at exit instead.
template <typename... Parts>
void leave_to_exit(Parts&&... parts) {
  // decay_t makes the tuple hold values, not references, so the contents really move to the heap,
  // where nothing deletes them.
  new std::tuple<std::decay_t<Parts>...>(std::move(parts)...);
}

}  // namespace

void measure(const MeasureOptions& options) {
  RepoPtr repo = open_repository(options.repo_path);
  Stage walked(1, kStages, "history", 0);
  History history = read_history(repo.get(), options.window, walked);
  walked.finish();
  window_note(window_words(options.window, history));

  // The tree comparisons need only the commits' trees: their hashes, dates and messages are read meanwhile.
  std::future<void> described = std::async(std::launch::async, [&] { describe_window(repo.get(), history); });
  std::optional<SnapshotSpill> spill;
  if (options.code_dir) spill.emplace(*options.code_dir);
  auto diffs = diff_commits(options.repo_path, history.window, spill ? &*spill : nullptr, 2, kStages);
  // Waits for describe_window and rethrows its failure; dates_clamped and the later stages read
  // the history only after this.
  described.get();
  if (history.dates_clamped)
    progress_note("Author dates outside the years 0 to 9999 (" + std::to_string(history.dates_clamped) +
                  " commits) are measured at the nearest end of that range.");

  UnitTable table = build_units(diffs);
  std::optional<SnapshotFiles> files;
  if (options.code_dir) files.emplace(*options.code_dir, table);
  std::vector<Area> areas = assign_areas(table);
  LineTally tally = follow_lines(table, 3, kStages);
  std::vector<CommitFigures> figures = figure_commits(history.window, table);
  std::vector<UnitCode> code;
  MeasuredWindow window{options.repo_name, history.window, table, areas, figures, code, tally};
  std::future<DocumentStart> start = std::async(std::launch::async, [&] { return start_document(window); });
  code = measure_code(options.repo_path, table, files ? &*files : nullptr, spill ? &*spill : nullptr, 4, kStages);

  Stage report(5, kStages, "report", 1);
  write_document(options.json_out, document_text(window, start.get()));
  report.finish();
  // Comes last because it empties the objects that the window was built from.
  leave_to_exit(std::move(history), std::move(diffs), std::move(table), std::move(tally), std::move(figures),
                std::move(code));
}

}  // namespace dw
