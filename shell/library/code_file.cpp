#include "code_file.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>

#include "entry_layout.h"
#include "text_file.h"
#include "unicode_text.h"

namespace dw {
namespace {

// The text of a gzip file (one member or several, joined), or nothing when it cannot be read, is not whole
// gzip data or is not UTF-8.
std::optional<std::string> read_gzip_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  std::string text;
  int status = Z_OK;
  while (status == Z_OK) {
    size_t done = text.size();
    text.resize(done + std::max<size_t>(packed.size() * 4, 1 << 16));
    z.next_out = reinterpret_cast<Bytef*>(text.data() + done);
    z.avail_out = static_cast<uInt>(text.size() - done);
    status = inflate(&z, Z_NO_FLUSH);
    text.resize(text.size() - z.avail_out);
    if (status == Z_STREAM_END && z.avail_in > 0) status = inflateReset(&z);
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END || !is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace

Reply code_file(std::uint32_t unit, const LastState& last) {
  std::optional<LastRecord> record = last.get();
  if (!record) return Reply::ok();
  // The engine writes the snapshots compressed; entries kept before that hold plain JSON files.
  std::filesystem::path file = record->folder / layout::kCodeFolder / (std::to_string(unit) + ".json");
  std::filesystem::path packed = file;
  packed += ".gz";
  std::error_code missing;
  std::string ignored;
  auto text = std::filesystem::exists(packed, missing) ? read_gzip_text(packed) : read_text(file, ignored);
  if (!text) return Reply::ok();
  return Reply::ok(std::move(*text));
}

}  // namespace dw
