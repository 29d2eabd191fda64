/*
 * Reads back the remembered key, treating each failure on the way as nothing remembered.
 */
#include "last_file.h"

#include <system_error>

#include "entry_layout.h"
#include "key.h"
#include "text_file.h"
#include "unicode_text.h"

namespace dw {

std::optional<std::string> remembered_key(const std::filesystem::path& library) {
  std::string ignored;
  auto text = read_text(library / layout::kLastFile, ignored);
  if (!text) return std::nullopt;
  std::string key = trim_space(*text);
  // Must precede the path below: "a/b" has the key form "a_b", so it is refused.
  if (!is_valid_key(key)) return std::nullopt;
  std::error_code failure;
  if (!std::filesystem::exists(library / key / layout::kDocument, failure)) return std::nullopt;
  return key;
}

}  // namespace dw
