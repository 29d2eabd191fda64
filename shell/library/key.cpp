#include "key.h"

#include <glib.h>

#include <memory>

#include "entry_layout.h"

namespace dw {
namespace {

// File names may hold 255 bytes; this leaves room for the library's own prefixes, such as ".replaced-".
constexpr std::size_t kMaxKeyBytes = 200;
constexpr std::size_t kHashChars = 12;

std::string short_hash(std::string_view text) {
  std::unique_ptr<gchar, decltype(&g_free)> hex(
      g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(text.data()), text.size()),
      &g_free);
  return std::string(hex.get(), kHashChars);
}

bool stays(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

bool continues_sequence(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string key_form(std::string_view repository) {
  std::string key;
  key.reserve(repository.size());
  bool in_sequence = false;
  for (unsigned char c : repository) {
    // The continuation bytes of a multi-byte character belong to the "_" its lead byte gave.
    if (in_sequence && continues_sequence(c)) continue;
    in_sequence = c >= 0x80;
    key += stays(c) ? static_cast<char>(c) : '_';
  }
  return key;
}

bool is_valid_key(std::string_view key) {
  return !key.empty() && key.front() != '.' && key != layout::kLastFile && key_form(key) == key;
}

std::string entry_key(std::string_view repository) {
  std::string key = key_form(repository);
  if (key.empty()) return "repository";
  if (key.front() == '.' || key == layout::kLastFile) key = "_" + key;
  // A long text is cut to fit a file name; the hash of the whole keeps texts that share a beginning apart.
  if (key.size() > kMaxKeyBytes) key = key.substr(0, kMaxKeyBytes - kHashChars - 1) + "-" + short_hash(repository);
  return key;
}

}  // namespace dw
