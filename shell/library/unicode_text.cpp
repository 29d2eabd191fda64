/*
 * Works on UTF-8 text by code points, so that no character is cut apart. The trimming, collapsing
 * and shortening functions share one walker, which needs valid text; make_valid_utf8 can be
 * applied first where the origin is uncertain.
 */
#include "unicode_text.h"

#include <glib.h>

#include <memory>

namespace dw {
namespace {

// The Unicode White_Space property.
bool is_space_code(gunichar c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // The range ends at 200A, so the zero width space, 200B, counts as an ordinary character.
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Walks valid UTF-8 text one code point at a time: (start offset, length, code point).
template <class Fn>
void for_each_char(std::string_view text, Fn&& fn) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  for (const char* p = begin; p < end;) {
    const char* next = g_utf8_find_next_char(p, end);
    // GLib answers null when the search reaches the end, which happens at the last character.
    if (next == nullptr) next = end;
    fn(static_cast<std::size_t>(p - begin), static_cast<std::size_t>(next - p), g_utf8_get_char(p));
    p = next;
  }
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  // With an explicit length GLib also rejects text that contains a NUL byte.
  return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

std::string make_valid_utf8(std::string_view text) {
  if (is_valid_utf8(text)) return std::string(text);
  std::unique_ptr<gchar, decltype(&g_free)> valid(
      g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())), &g_free);
  return valid.get();
}

std::string trim_space(std::string_view text) {
  // The text's size serves as the mark for "nothing found", since no character starts there. For "
  // key\n" `first` becomes 2 and `last` 5, one past the "y", which gives "key".
  std::size_t first = text.size();
  std::size_t last = 0;
  for_each_char(text, [&](std::size_t at, std::size_t length, gunichar c) {
    if (is_space_code(c)) return;
    if (first == text.size()) first = at;
    last = at + length;
  });
  if (first == text.size()) return {};
  return std::string(text.substr(first, last - first));
}

std::string collapse_space(std::string_view text) {
  std::string out;
  bool gap = false;
  for_each_char(text, [&](std::size_t at, std::size_t length, gunichar c) {
    if (is_space_code(c)) {
      // A space is only noted here and written once another character follows. Space at the start
      // isn't noted, as `out` is still empty, and space at the end is never written.
      gap = !out.empty();
      return;
    }
    if (gap) out += ' ';
    gap = false;
    out.append(text.substr(at, length));
  });
  return out;
}

std::string first_chars(std::string_view text, std::size_t count) {
  std::size_t cut = text.size();
  std::size_t seen = 0;
  for_each_char(text, [&](std::size_t at, std::size_t, gunichar) {
    // The character after the first `count` ones marks the cut. With three two-byte characters and
    // a count of 2, the third starts at offset 4, so four bytes are kept. Shorter text never gets
    // there and stays whole.
    if (seen++ == count) cut = std::min(cut, at);
  });
  return std::string(text.substr(0, cut));
}

}  // namespace dw
