#include "measurements.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <system_error>
#include <vector>

#include "entry_layout.h"
#include "library_folder.h"
#include "text_file.h"
#include "unicode_text.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Listing data of one entry, or nothing when its meta.json cannot be read or parsed.
std::optional<json> listing_of(const fs::path& entry) {
  std::string ignored;
  auto text = read_text(entry / layout::kMeta, ignored);
  if (!text) return std::nullopt;
  json meta = json::parse(*text, nullptr, false);
  if (meta.is_discarded()) return std::nullopt;
  // Only an object carries listing members; any other value lists as the bare entry.
  return meta.is_object() ? meta : json::object();
}

// Bytes the entry takes on disk, counted over its files.
std::uint64_t entry_size(const fs::path& entry) {
  std::uint64_t bytes = 0;
  std::error_code failure;
  fs::recursive_directory_iterator it(entry, failure);
  for (; !failure && it != fs::recursive_directory_iterator(); it.increment(failure)) {
    std::error_code ignored;
    if (it->is_regular_file(ignored)) bytes += it->file_size(ignored);
  }
  return bytes;
}

// The list keeps an entry where it was first kept: measuring it again moves its `at` but not its `kept`.
std::uint64_t start_time(const json& item) {
  auto at = item.find("kept");
  if (at == item.end()) at = item.find("at");
  if (at == item.end()) return 0;
  if (at->is_number_unsigned()) return at->get<std::uint64_t>();
  if (at->is_number_integer() && at->get<std::int64_t>() >= 0) return at->get<std::uint64_t>();
  return 0;
}

std::vector<json> list_entries(const fs::path& library, const std::optional<fs::path>& open) {
  std::vector<json> items;
  std::error_code failure;
  fs::directory_iterator it(library, failure);
  for (; !failure && it != fs::directory_iterator(); it.increment(failure)) {
    // Dot-names are work in progress (measurements under way, entries being replaced), never entries.
    if (it->path().filename().string().starts_with(".")) continue;
    auto item = listing_of(it->path());
    if (!item) continue;
    (*item)["key"] = make_valid_utf8(it->path().filename().string());
    (*item)["open"] = open.has_value() && *open == library / it->path().filename();
    (*item)["size"] = entry_size(it->path());
    items.push_back(std::move(*item));
  }
  return items;
}

}  // namespace

Reply measurements(const LastState& last) {
  std::optional<fs::path> open;
  if (auto record = last.get()) open = record->folder;
  std::string error;
  auto library = library_folder(error);
  if (!library) return Reply::fail(error);
  std::vector<json> items = list_entries(*library, open);
  std::stable_sort(items.begin(), items.end(), [](const json& a, const json& b) {
    return start_time(a) > start_time(b);
  });
  return Reply::ok(json(std::move(items)));
}

}  // namespace dw
