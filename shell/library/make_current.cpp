/*
 * Builds the record of a library entry and remembers it twice: its key on disk for a later run,
 * its paths and proposed file name in LastState for this one.
 */
#include "make_current.h"

#include "entry_layout.h"
#include "text_file.h"

namespace dw {

std::string save_name(std::string_view repository) {
  std::size_t slash = repository.rfind('/');
  // "me/five" has its slash at 2, so the tail starts at 3 and the name is "driftwork-five.html".
  // Without a slash the whole text is the tail.
  std::string_view tail = slash == std::string_view::npos ? repository : repository.substr(slash + 1);
  return "driftwork-" + std::string(tail) + ".html";
}

LastRecord current_record(const std::filesystem::path& library, const std::string& key,
                          std::string_view repository) {
  std::filesystem::path folder = library / key;
  return LastRecord{folder, folder / layout::kReport, save_name(repository)};
}

void make_current(const std::filesystem::path& library, const std::string& key,
                  std::string_view repository, LastState& last) {
  LastRecord record = current_record(library, key, repository);
  std::string ignored;
  write_text(library / layout::kLastFile, key, ignored);
  last.set(std::move(record));
}

}  // namespace dw
