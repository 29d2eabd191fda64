#include "key.h"

namespace dw {
namespace {

constexpr std::string_view kLastFile = "last";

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
  return !key.empty() && key.front() != '.' && key != kLastFile && key_form(key) == key;
}

std::string entry_key(std::string_view repository) {
  std::string key = key_form(repository);
  if (key.empty()) return "repository";
  if (key.front() == '.' || key == kLastFile) return "_" + key;
  return key;
}

}  // namespace dw
