/*
 * Copies the current report to a path the user picks, answering with that path, or with no value
 * when the dialog is cancelled.
 */
#include "save_measurement.h"

#include <system_error>

#include "unicode_text.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// Copies `from` over `to`, replacing a file there; the copy gets the report's permissions.
std::error_code copy_report(const fs::path& from, const fs::path& to) {
  std::error_code failure;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, failure);
  if (failure) return failure;
  // Set explicitly because overwriting an existing file would otherwise keep that file's own
  // permissions.
  fs::perms mode = fs::status(from, failure).permissions();
  if (failure) return failure;
  fs::permissions(to, mode, fs::perm_options::replace, failure);
  return failure;
}

}  // namespace

Reply save_measurement(LastState& last, const SaveDialog& ask) {
  // This is a copy, so the lock is free while the dialog is open, and a change of current
  // measurement meanwhile does not alter which report is saved.
  std::optional<LastRecord> record = last.get();
  if (!record) return Reply::fail("There is nothing measured in this session to save.");
  std::optional<fs::path> chosen = ask(record->save_name);
  if (!chosen) return Reply::ok();
  if (std::error_code failure = copy_report(record->report, *chosen)) {
    return Reply::fail("It could not be saved there: " + failure.message());
  }
  // A Linux path may hold any bytes, but JSON text must be valid UTF-8.
  return Reply::ok(make_valid_utf8(chosen->string()));
}

}  // namespace dw
