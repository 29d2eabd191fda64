/*
 * Reopens a kept entry: checks its key, reads its document, then makes it current.
 * last_measurement answers just the remembered key, with null instead of an error when there is no
 * library folder, and leaves the opening to a separate call.
 */
#include "open_measurement.h"

#include "entry_layout.h"
#include "key.h"
#include "last_file.h"
#include "library_folder.h"
#include "make_current.h"
#include "text_file.h"

namespace dw {
namespace {

// The repository text kept in the entry's meta.json, or the key when there is none.
std::string repository_of(const std::filesystem::path& entry, const std::string& key) {
  std::string ignored;
  auto text = read_text(entry / layout::kMeta, ignored);
  if (!text) return key;
  nlohmann::json meta = nlohmann::json::parse(*text, nullptr, false);
  // With exceptions off, text that does not parse gives a discarded value, which is not an object
  // either.
  if (!meta.is_object()) return key;
  auto repo = meta.find("repo");
  return repo != meta.end() && repo->is_string() ? repo->get<std::string>() : key;
}

}  // namespace

Reply open_measurement(const std::string& key, LastState& last) {
  std::string error;
  auto library = library_folder(error);
  if (!library) return Reply::fail(error);
  if (!is_valid_key(key)) return Reply::fail("There is no such measurement.");
  std::filesystem::path entry = *library / key;
  auto document = read_text(entry / layout::kDocument, error);
  if (!document) return Reply::fail("This measurement is no longer on this computer.");
  // Reached once the document is read, so a failed open leaves the previous current measurement in
  // place.
  make_current(*library, key, repository_of(entry, key), last);
  return Reply::ok(std::move(*document));
}

Reply last_measurement() {
  std::string ignored;
  auto library = library_folder(ignored);
  if (!library) return Reply::ok();
  auto key = remembered_key(*library);
  if (!key) return Reply::ok();
  return Reply::ok(*key);
}

}  // namespace dw
