#include "text.h"

namespace dw {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    size_t stop = end;
    // A "\r" is dropped only where a "\n" follows it: "a\r\nb\r" gives "a" and "b\r".
    if (stop > start && text[stop - 1] == '\r' && end < text.size()) --stop;
    lines.push_back(text.substr(start, stop - start));
    start = next;
  }
  return lines;
}

int count_line_breaks(std::string_view text) {
  // Blocks of a fixed length, counted into a byte: the compiler vectorises this at -O2, and not the
  // plain loop over the whole text.
  constexpr size_t kBlock = 64;
  const char* p = text.data();
  size_t i = 0;
  int n = 0;
  for (; i + kBlock <= text.size(); i += kBlock) {
    // One block adds at most 64, which fits the byte's limit of 255; a kBlock above 255 could
    // overflow it.
    unsigned char block = 0;
    for (size_t k = 0; k < kBlock; ++k) block += p[i + k] == '\n';
    n += block;
  }
  for (; i < text.size(); ++i) n += p[i] == '\n';
  return n;
}

int count_lines(std::string_view text) {
  if (text.empty()) return 0;
  return count_line_breaks(text) + (text.back() != '\n');
}

std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

uint64_t line_key(std::string_view line) {
  std::string_view t = trim(line);
  if (t.empty()) return kBlankLine;
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : t) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Keeps 0 and kBlankLine free: a hash of 0 or 1 becomes 2 or 3, so a line with text never gets
  // the blank line's key.
  return h <= kBlankLine ? h + 2 : h;
}

namespace {
// The bytes at s[i] that form one valid sequence (positive length), or one maximal invalid subpart
// (negative length): the longest start of a well-formed sequence that stops short, else the one byte.
int next_sequence(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  int len;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  else if (c >= 0xE0 && c <= 0xEF) { len = 3; if (c == 0xE0) lo = 0xA0; if (c == 0xED) hi = 0x9F; }
  else if (c >= 0xF0 && c <= 0xF4) { len = 4; if (c == 0xF0) lo = 0x90; if (c == 0xF4) hi = 0x8F; }
  else return -1;
  // Stops at the first byte that cannot continue the sequence and leaves it for the next call: E2
  // 82 41 gives -2, and 41 is then read as a character of its own.
  for (int k = 1; k < len; ++k) {
    if (i + k >= s.size()) return -k;
    unsigned char b = byte(i + k);
    if (k == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return -k;
  }
  return len;
}
}  // namespace

std::string valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    int len = next_sequence(bytes, i);
    if (len < 0) {
      out += "\xEF\xBF\xBD";
      i += static_cast<size_t>(-len);
    } else {
      out.append(bytes.substr(i, static_cast<size_t>(len)));
      i += static_cast<size_t>(len);
    }
  }
  return out;
}

std::string path_id(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    int len = next_sequence(bytes, i);
    if (len > 0) {
      if (bytes[i] == '\\') out += '\\';  // as git quotes it, so that a real "\351" stays apart from byte 351
      out.append(bytes.substr(i, static_cast<size_t>(len)));
      i += static_cast<size_t>(len);
      continue;
    }
    for (int k = 0; k < -len; ++k, ++i) {
      unsigned char b = static_cast<unsigned char>(bytes[i]);
      char esc[5] = {'\\', char('0' + (b >> 6)), char('0' + ((b >> 3) & 7)), char('0' + (b & 7)), 0};
      out += esc;
    }
  }
  return out;
}

bool is_binary_content(std::string_view bytes) {
  return bytes.substr(0, 8000).find('\0') != std::string_view::npos;
}

int utf8_length(std::string_view text) {
  int n = 0;
  // Continuation bytes (10xxxxxx) are left out, so a code point counts once, by its first byte.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace dw
