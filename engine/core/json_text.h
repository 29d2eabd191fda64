// Compact JSON written straight into a string, for the code snapshots: the one place where building
// a JSON tree first costs more than the figures it carries. Writes what nlohmann's compact dump writes.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "text.h"

namespace dw {

struct JsonText {
  std::string out;

  JsonText& raw(std::string_view s) {
    out += s;
    return *this;
  }
  JsonText& num(long n) {
    out += std::to_string(n);
    return *this;
  }
  // A string, valid UTF-8 (invalid subparts become U+FFFD), with the escapes JSON needs.
  JsonText& str(std::string_view s) {
    std::string valid;
    for (unsigned char c : s)
      if (c >= 0x80) {
        valid = valid_utf8(s);
        s = valid;
        break;
      }
    out += '"';
    for (char ch : s) {
      unsigned char c = static_cast<unsigned char>(ch);
      switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
          } else {
            out += ch;
          }
      }
    }
    out += '"';
    return *this;
  }
};

}  // namespace dw
