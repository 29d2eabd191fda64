#include "code_file.h"

#include <string>

#include "entry_layout.h"
#include "text_file.h"

namespace dw {

Reply code_file(std::uint32_t unit, const LastState& last) {
  std::optional<LastRecord> record = last.get();
  if (!record) return Reply::ok();
  std::string ignored;
  auto text = read_text(record->folder / layout::kCodeFolder / (std::to_string(unit) + ".json"), ignored);
  if (!text) return Reply::ok();
  return Reply::ok(std::move(*text));
}

}  // namespace dw
